/*
 * Shows the editor that Enter would open on the cursor row and grabs its pixels; only the pixmap
 * outlives the dialog.
 */
#include "ui/editors/EditorScreenshot.h"

#include <QApplication>

#include "ui/editors/RecordDialog.h"
#include "ui/editors/RecordEditors.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/views/MainView.h"

namespace kestrelon::ui {

QPixmap grabRecordEditor(MainWindow& window) {
    auto* view = qobject_cast<MainView*>(window.mainView());
    if (!view) return {};
    const auto dialog =
        makeRecordDialog(window.document(), window.op(), view->mode(), view->currentRow(), &window);
    if (!dialog) return {};
    dialog->show();
    // Pending layout and paint events run first, so grab sees a drawn dialog.
    QApplication::processEvents();
    return dialog->grab();
}

}  // namespace kestrelon::ui
