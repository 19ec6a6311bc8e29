// "Информация о соревнованиях..." in the Edit menu.
#include <QAction>

#include "core/text/LanguageRows.h"
#include "ui/editors/RecordEditors.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/MainWindowFeature.h"
#include "ui/views/MainView.h"

namespace kestrelon::ui {
namespace {


}  // namespace

void installEventInformationCommand(MainWindow& window) {
    QAction* action =
        window.addLanguageAction(window.topMenu(MenuPosition::Edit), row::kEventInformation);
    QObject::connect(action, &QAction::triggered, &window, [&window] {
        if (!editEventInformation(window.document(), window.op(), window.settings(), &window))
            return;
        // The time precision and the title show in the lists.
        if (auto* view = qobject_cast<MainView*>(window.mainView())) view->refresh();
    });
}



}  // namespace kestrelon::ui
