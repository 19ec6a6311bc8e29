#pragma once
// Opens a finished report (HTML, text) with the desktop's open action, so the user's browser
// shows it. Without a desktop the file is simply left in place.

#include <string>

#include "reports/HtmlReport.h"

namespace kestrelon::ui {

class DesktopReportOpener : public ReportOpener {
public:
    void open(const std::string& path) override;
};

}  // namespace kestrelon::ui
