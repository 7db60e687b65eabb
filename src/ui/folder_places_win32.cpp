#include <windows.h>

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <cwctype>

#include "platform/win32_text.h"
#include "ui/folder_places.h"

namespace quillomate::ui {
namespace {

QString Translated(const char* text) {
    return QCoreApplication::translate("quillomate::ui::FolderTreeModel", text);
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

// A drive's root ("C:\") as Explorer names it: its volume's label, or else
// the kind of drive, with the letter: "Local Disk (C:)".
QString DriveName(const std::wstring& root) {
    const QString letter = QString::fromStdWString(root.substr(0, 2));
    wchar_t label[MAX_PATH + 1] = {};
    if (GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr,
                              0) &&
        label[0] != L'\0')
        return QStringLiteral("%1 (%2)").arg(QString::fromWCharArray(label), letter);
    const char* kind = QT_TRANSLATE_NOOP("quillomate::ui::FolderTreeModel", "Local Disk");
    switch (GetDriveTypeW(root.c_str())) {
        case DRIVE_REMOVABLE:
            kind = QT_TRANSLATE_NOOP("quillomate::ui::FolderTreeModel", "Removable Disk");
            break;
        case DRIVE_CDROM:
            kind = QT_TRANSLATE_NOOP("quillomate::ui::FolderTreeModel", "CD Drive");
            break;
        case DRIVE_REMOTE:
            kind = QT_TRANSLATE_NOOP("quillomate::ui::FolderTreeModel", "Network Drive");
            break;
        default:
            break;
    }
    return QStringLiteral("%1 (%2)").arg(Translated(kind), letter);
}

}  // namespace

std::vector<FolderPlace> PlacesBesideDesktop(const std::string&) {
    std::vector<FolderPlace> places;
    // The user's folders, as Explorer lists them beside the drives.
    const std::pair<QStandardPaths::StandardLocation, const char*> folders[] = {
        {QStandardPaths::DocumentsLocation,
         QT_TRANSLATE_NOOP("quillomate::ui::FolderTreeModel", "Documents")},
        {QStandardPaths::PicturesLocation,
         QT_TRANSLATE_NOOP("quillomate::ui::FolderTreeModel", "Pictures")},
        {QStandardPaths::DownloadLocation,
         QT_TRANSLATE_NOOP("quillomate::ui::FolderTreeModel", "Downloads")},
    };
    for (const auto& [location, label] : folders) {
        const QString path = QStandardPaths::writableLocation(location);
        if (path.isEmpty() || !QDir(path).exists()) continue;
        places.push_back({Translated(label), QDir::toNativeSeparators(path).toStdString()});
    }
    const DWORD drives = GetLogicalDrives();
    for (int letter = 0; letter < 26; ++letter) {
        if ((drives & (1u << letter)) == 0) continue;
        const std::wstring root{static_cast<wchar_t>(L'A' + letter), L':', L'\\'};
        places.push_back({DriveName(root), Utf16ToUtf8(root)});
    }
    return places;
}

std::string JoinFolderPath(const std::string& folder, const std::string& name) {
    return !folder.empty() && IsSeparator(folder.back()) ? folder + name : folder + "\\" + name;
}

QString FolderLabel(const std::string& path) {
    // A drive's root is named as in the desktop's list.
    if (path.size() == 3 && HasDrive(path) && IsSeparator(path[2])) {
        const std::wstring root{static_cast<wchar_t>(std::towupper(path[0])), L':', L'\\'};
        return DriveName(root);
    }
    std::string trimmed = path;
    while (trimmed.size() > 1 && IsSeparator(trimmed.back())) trimmed.pop_back();
    const auto separator = trimmed.find_last_of("\\/");
    return QString::fromUtf8(separator == std::string::npos ? trimmed
                                                            : trimmed.substr(separator + 1));
}

std::string TypedFolderPath(const std::string& typed, const std::string& current) {
    std::string path = typed;
    for (char& c : path)
        if (c == '/') c = '\\';
    // "\\server\share\folder", and "\\?\" paths: as they are.
    if (path.starts_with("\\\\")) return path;
    if (HasDrive(path)) {
        if (path.size() > 2 && path[2] == '\\') return path;
        // "C:folder" counts from the drive's current directory: the
        // process's own where it is on that drive; the system knows the
        // others' (cmd keeps one per drive).
        const bool same_drive =
            HasDrive(current) && std::towupper(current[0]) == std::towupper(path[0]);
        if (!same_drive) return path;
        return path.size() == 2 ? current : JoinFolderPath(current, path.substr(2));
    }
    // "\folder" is on the current directory's drive or share.
    if (path.starts_with('\\')) {
        if (HasDrive(current)) return current.substr(0, 2) + path;
        if (current.starts_with("\\\\")) {
            // \\server\share: up to the fourth separator.
            std::size_t end = 2;
            for (int part = 0; part < 2 && end != std::string::npos; ++part)
                end = current.find('\\', end + (part == 0 ? 0 : 1));
            return (end == std::string::npos ? current : current.substr(0, end)) + path;
        }
        return path;
    }
    return JoinFolderPath(current, path);
}

}  // namespace quillomate::ui
