// A two-column table whose first column keeps its share of the width as the
// view is resized: a long old name is not cut while the new name has room.
#pragma once

class QTableView;

namespace quillomate::ui {

// The first column starts at half the view's width; once the user drags the
// divider, the share they chose is kept instead.
void ShareColumnsEvenly(QTableView* view);

}  // namespace quillomate::ui
