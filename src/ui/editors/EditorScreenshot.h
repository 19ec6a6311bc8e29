#pragma once
// The picture of the record editor that Enter would open on the main view's cursor row, for
// `kestrelon --screenshot ... --editor`.

#include <QPixmap>

namespace kestrelon::ui {

class MainWindow;

// A null pixmap when the view mode has no editor.
QPixmap grabRecordEditor(MainWindow& window);

}  // namespace kestrelon::ui
