/*
 * Reads the screenshot options, drives the shown main window to a view mode and row, and saves a
 * grab of it. takeScreenshotOptions strips its options from the argument list so the remaining
 * arguments go on unchanged. Any bad value becomes an empty path, which takeScreenshot answers
 * with the usage line and status 2.
 */
#include "ui/mainwindow/Screenshot.h"

#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <cstring>

#include "ui/editors/EditorScreenshot.h"
#include "ui/views/MainView.h"
#include "ui/mainwindow/MainWindow.h"

namespace kestrelon::ui {

namespace {

bool parseSize(const std::string& text, int& width, int& height) {
    return std::sscanf(text.c_str(), "%dx%d", &width, &height) == 2 && width >= 320 && height >= 200 &&
           width <= 8000 && height <= 8000;
}

}  // namespace

bool wantsScreenshot(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0) return true;
    }
    return false;
}

std::optional<ScreenshotRequest> takeScreenshotOptions(std::vector<std::string>& arguments) {
    std::optional<ScreenshotRequest> request;
    bool malformed = false;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (option == "--editor") {
            // Any of these options creates a request, so --mode without --screenshot still yields
            // a request with an empty path.
            if (!request) request.emplace();
            request->editor = true;
            continue;
        }
        if (option == "--screenshot" || option == "--mode" || option == "--row" || option == "--size") {
            if (!request) request.emplace();
            // An option at the end of the list has no value, which marks the request malformed.
            if (!hasValue) {
                malformed = true;
                continue;
            }
            const std::string& value = arguments[++i];
            if (option == "--screenshot") request->path = QString::fromStdString(value);
            if (option == "--mode") {
                request->mode = viewModeFromNumber(std::atoi(value.c_str()));
                malformed |= !request->mode;
            }
            if (option == "--row") {
                const bool number = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
                malformed |= value != "end" && !number;
                // end becomes -2 and digits become their number. Anything else becomes -1 with the
                // malformed mark; -5 counts as anything else because '-' is not a digit.
                request->row = value == "end" ? -2 : number ? std::atoi(value.c_str()) : -1;
            }
            if (option == "--size") malformed |= !parseSize(value, request->width, request->height);
            continue;
        }
        rest.push_back(option);
    }
    arguments = std::move(rest);
    if (request && malformed) request->path.clear();
    return request;
}

int takeScreenshot(MainWindow& window, const ScreenshotRequest& request) {
    if (request.path.isEmpty()) {
        std::fprintf(stderr, "usage: kestrelon --screenshot OUT.png [--mode 0..8] [--row N|end] [--size WxH] [--editor] FILE\n");
        return 2;
    }
    window.resize(request.width, request.height);
    window.show();
    // Lets the window lay itself out before the view is moved; the second pass paints the new mode
    // and row before the grab.
    QApplication::processEvents();
    if (auto* view = qobject_cast<MainView*>(window.mainView())) {
        if (request.mode) view->setMode(*request.mode);
        if (request.row == -2) view->goToEntryRow();
        if (request.row >= 0) view->goToRow(request.row);
    }
    QApplication::processEvents();
    const QPixmap picture = request.editor ? grabRecordEditor(window) : window.grab();
    if (picture.isNull()) {
        std::fprintf(stderr, "no record editor in this view mode\n");
        return 2;
    }
    if (!picture.save(request.path)) {
        std::fprintf(stderr, "cannot write %s\n", request.path.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

}  // namespace kestrelon::ui
