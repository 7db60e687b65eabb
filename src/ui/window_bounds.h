// Stored window bounds against the screens of this run.
#pragma once

#include <QObject>
#include <QRect>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "settings/settings_store.h"

class QWidget;

namespace quillomate::ui {

// The outer rectangle (left, top, width, height) moved and shrunk as little
// as needed to lie inside `area`; one that lies inside is kept. Taken as
// 64-bit numbers, so that stored values near the 32-bit limits cannot
// overflow on the way.
QRect FitIntoArea(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height,
                  const QRect& area);

// Where a top-level window is, framed: the outer rectangle it was given
// reaches it once the window system has framed it (the frame's size is not
// known before) and it is in the normal state (a maximized or minimized
// window gets it when it is restored); and the outer rectangle of its normal
// state, which a maximized or minimized window stores.
class WindowPlacement : public QObject {
  public:
    explicit WindowPlacement(QWidget* window);

    // The window placed at `outer`, as far as it can be before its frame is known.
    void Place(const QRect& outer);
    // The bounds stored in `section` ("Left", "Top", "Width", "Height"),
    // each taking effect as it is read, so that a value that cannot be read
    // (Error) leaves the ones after it as they were. False on the first run,
    // with no bounds stored: the window then takes most of the primary screen.
    bool Load(SettingsStore& store, const QString& section);
    // NormalBounds() as those settings.
    std::vector<std::pair<QString, QString>> Settings() const;
    // The outer rectangle of the normal state, also for a maximized or
    // minimized window: the next start gives it when the window is
    // restored. One not restored since it started that way still has the
    // one it waits for.
    QRect NormalBounds() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FitOuterBounds();
    void RememberNormalBounds();

    QWidget* window_;
    // The outer rectangle (frame included) the window is to get; empty once given.
    std::optional<QRect> outer_bounds_;
    // The outer rectangle the window last had in the normal state, framed.
    std::optional<QRect> normal_bounds_;
};

}  // namespace quillomate::ui
