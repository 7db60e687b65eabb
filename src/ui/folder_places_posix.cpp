/*
 * Folder paths and labels for a system with one root and "/" as its separator.
 */
#include <QCoreApplication>

#include "ui/folder_places.h"

namespace quillomate::ui {

std::vector<FolderPlace> PlacesBesideDesktop(const std::string& home) {
    // Like the system's desktop, it also reaches everything else.
    return {{QCoreApplication::translate("quillomate::ui::FolderTreeModel", "Home"), home},
            {QStringLiteral("/"), std::string(1, '/')}};
}

std::string JoinFolderPath(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

QString FolderLabel(const std::string& path) {
    // The search starts before a trailing slash: "/srv/data/" finds the slash at 4, cuts "data/"
    // and drops its slash. "/" alone leaves an empty name, shown as "/".
    const auto slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() > 1 && name.ends_with('/')) name.pop_back();
    return name.empty() ? QStringLiteral("/") : QString::fromUtf8(name);
}

std::string TypedFolderPath(const std::string& typed, const std::string& current) {
    // Nothing is simplified: ".." typed in "/srv" gives "/srv/..".
    return typed.starts_with('/') ? typed : JoinFolderPath(current, typed);
}

}  // namespace quillomate::ui
