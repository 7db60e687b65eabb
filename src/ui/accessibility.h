#pragma once

namespace quillomate::ui {

// Lets assistive tools see a top-level plain QWidget as a window. Qt gives
// such a widget the role of a pane ("filler" on AT-SPI), and screen readers
// then neither announce the window nor its title. Safe to call more than once.
void InstallAccessibleFactory();

}  // namespace quillomate::ui
