/*
 * Builds a three-tab SPORTident settings dialog (reading, punch check, receipt) whose widgets are
 * seeded from a private copy of the event settings. The anonymous helpers turn cp1251 language
 * rows into labels and build radio groups in which each button's id is its position, so a stored
 * setting byte selects the button with that index. settings() starts again from the stored copy
 * and overwrites only the fields the dialog shows, so every other byte is returned unchanged. The
 * card-assignment switch is kept apart from the event settings and is read through
 * assignAtReading(). The Operator is used only for the second-card reminder.
 */
#include "ui/cardreading/SportidentDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "core/services/Operator.h"
#include "core/text/FixedText.h"
#include "core/text/Language.h"
#include "core/text/ExtraRows.h"
#include "core/text/TimeText.h"
#include "platform/PortList.h"
#include "ui/mainwindow/QtText.h"

namespace kestrelon::ui {

namespace {

// Longest zero-time text the edit accepts.
constexpr int kZeroTimeChars = 14;
// Matches the 25-byte sound fields minus one, so soundEdit's limit is one less than the field
// size.
constexpr int kSoundChars = 24;

// Rows of the language table the dialog shows.
constexpr int kZeroTimeRow = 242;       // "Начало соревнований:"
constexpr int kCheckRow = 243;          // "Проверка отметки"
constexpr int kCourseByBibRow = 246;    // "дистанция=№ участника"
constexpr int kPortRow = 248;           // "Коммуникационный порт"
constexpr int kIdentificationRow = 249;  // "Идентификация спортсменов", 250, 251 its choices
constexpr int kStartRow = 252;          // "Стартовое время", 253..255 its sources
constexpr int kFinishRow = 256;         // "Финишное время", 257..259 its sources
constexpr int kSoundRow = 129;          // "Звук"
constexpr int kMultiDayRow = 385;       // "многосуточный вариант"
constexpr int kAppendRow = 386;         // "повторное чтение - дописывать"
constexpr int kPenaltyRow = 394;        // "Штраф"
constexpr int kSpeedsRow = 396;         // "печатать скорость"
constexpr int kNewFormRow = 397;        // "новый вид"
constexpr int kHeaderRow = 398;         // "Шапка"

// Converts an already fetched cp1251 string for Qt.
QString text(const std::string& cp1251) { return fromCp1251(cp1251); }
// Fetches a language-table row by number and converts it in one step.
QString row(int index) { return fromCp1251(lang(index)); }

// The ten check modes, by value.
std::vector<std::string> checkModeLabels() {
    return {lang(244), lang(245), lang(246), lang(247), lang(391), lang(392), lang(393),
            lang(row::kNewChoice),
            lang(row::kMarkedRouteWithout), "ARDF"};
}

// Creates one radio button per label with ids 0, 1, 2… and checks the one whose id equals checked.
// When checked is out of range, group->button() returns null and nothing is checked, so
// checkedId() later gives -1, which settings() turns into 0.
QButtonGroup* radios(QWidget* parent, QLayout* layout, const std::vector<QString>& labels, int checked) {
    auto* group = new QButtonGroup(parent);
    for (int i = 0; i < static_cast<int>(labels.size()); ++i) {
        auto* button = new QRadioButton(labels[static_cast<std::size_t>(i)], parent);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    if (QAbstractButton* button = group->button(checked)) button->setChecked(true);
    return group;
}

// Wraps radios() in a titled vertical group box and hands the button group back through the
// reference, so the caller can store it in a member field.
QGroupBox* radioBox(QWidget* parent, const QString& title, const std::vector<QString>& labels, int checked,
                    QButtonGroup*& group) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    group = radios(box, layout, labels, checked);
    return box;
}

// The edit is seeded from the fixed-size field and limited to kSoundChars characters.
QLineEdit* soundEdit(const char (&field)[25], QWidget* parent) {
    auto* edit = new QLineEdit(fromCp1251(fieldText(field)), parent);
    edit->setMaxLength(kSoundChars);
    return edit;
}

// Maps a check box to the 0/1 byte form the settings fields use.
std::uint8_t flag(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

}  // namespace

// Gives the reminder text shown on clicking the second-card box.
std::string secondCardReminder() {
    return lang(row::kDoNotForget);
}

SportidentDialog::SportidentDialog(const EventSettings& settings, bool assignAtReading,
                                   const UserSettings& userSettings, Operator& op, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_operator(op) {
    setObjectName(QStringLiteral("sportidentDialog"));
    setWindowTitle(text(lang(row::kPreferenceElectronicPunch)));

    // The port list, USB box and assign box are created before the pages because
    // buildReadingPage() places them in its form; built afterwards, the form would get null
    // widgets.
    m_port = new QComboBox(this);
    for (const std::string& port : listStationPorts(userSettings)) m_port->addItem(fromCp1251(port));
    // Keeps the stored port index inside the combo's range, e.g. a stored 200 selects port
    // kStationPortCount - 1.
    m_port->setCurrentIndex(std::clamp<int>(settings.serialPort, 0, kStationPortCount - 1));
    m_usb = box("USB (38400)", settings.usbStation != 0);
    // Seeded from the constructor argument, not from the settings, since the assignment switch
    // belongs to the session.
    m_assign = box(lang(row::kAssignCardsAtReading), assignAtReading);

    auto* tabs = new QTabWidget(this);
    tabs->addTab(buildReadingPage(), text(lang(row::kReading)));
    tabs->addTab(buildCheckPage(), row(kCheckRow));
    tabs->addTab(buildReceiptPage(), text(lang(row::kSplitTimeReceipt)));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
}

QCheckBox* SportidentDialog::box(const std::string& label, bool on) {
    auto* check = new QCheckBox(fromCp1251(label), this);
    check->setChecked(on);
    return check;
}

QWidget* SportidentDialog::buildReadingPage() {
    const EventSettings& s = m_settings;
    auto* page = new QWidget(this);
    // The zero time is shown with the event's time precision and parsed back by textToTime() in
    // settings().
    m_zeroTime = new QLineEdit(fromCp1251(timeToText(static_cast<std::uint32_t>(s.zeroTime), s.timePrecision)), page);
    m_zeroTime->setMaxLength(kZeroTimeChars);
    m_multiDay = box(lang(kMultiDayRow), s.multiDayReading != 0);
    m_append = box(lang(kAppendRow), s.appendOnReread != 0);
    m_commentIsSecondCard = box(lang(row::kComment2edSicard), s.commentIsSecondCard != 0);
    // Only a click by the user reminds; showing the current setting does not.
    connect(m_commentIsSecondCard, &QCheckBox::clicked, this, [this] { m_operator.message(secondCardReminder()); });
    m_askBib = box(lang(row::kUnknowSicardAsk),
                   s.askBibWithoutRunner != 0);
    m_labyrinth = box(lang(row::kModeLabyrinthMake),
                      s.labyrinthCreate != 0);
    // Button 1 is checked when readoutByBib is set and button 0 otherwise; settings() writes 1
    // only when button 1 is checked.
    QGroupBox* identification = radioBox(page, row(kIdentificationRow), {row(250), row(251)},
                                         s.readoutByBib != 0 ? 1 : 0, m_identification);

    auto* form = new QFormLayout(page);
    form->addRow(row(kZeroTimeRow), m_zeroTime);
    form->addRow(row(kPortRow), m_port);
    form->addRow(QString(), m_usb);
    form->addRow(m_multiDay);
    form->addRow(m_append);
    form->addRow(m_commentIsSecondCard);
    form->addRow(m_askBib);
    form->addRow(m_labyrinth);
    form->addRow(m_assign);
    form->addRow(identification);
    return page;
}

QWidget* SportidentDialog::buildCheckPage() {
    const EventSettings& s = m_settings;
    auto* page = new QWidget(this);
    std::vector<QString> modes;
    for (const std::string& label : checkModeLabels()) modes.push_back(fromCp1251(label));
    // The stored checkMode picks the radio directly; e.g. 9 checks "ARDF".
    QGroupBox* check = radioBox(page, row(kCheckRow), modes, s.checkMode, m_checkMode);
    m_courseByBib = box(lang(kCourseByBibRow), s.courseByBibMode8 != 0);
    // Added to the check group's layout but not to its button group, so it is an independent
    // switch under the mode radios.
    check->layout()->addWidget(m_courseByBib);
    QGroupBox* start = radioBox(page, row(kStartRow), {row(253), row(254), row(255)}, s.startSource, m_startSource);
    QGroupBox* finish =
        radioBox(page, row(kFinishRow), {row(257), row(258), row(259)}, s.finishSource, m_finishSource);
    m_penalty = new QSpinBox(page);
    m_penalty->setRange(0, 99999);
    // The stored penalty is clamped to the spin box range, e.g. 120000 shows as 99999; since
    // settings() writes the spin value back, accepting the dialog stores the clamped value.
    m_penalty->setValue(std::clamp<int>(s.penaltySeconds, 0, 99999));
    m_penalty->setSuffix(QLatin1Char(' ') + text(lang(row::kS)));
    m_dsqOverTime = box(lang(row::kDSQIfMore), s.dsqOverTimeLimit != 0);

    auto* sources = new QVBoxLayout;
    sources->addWidget(start);
    sources->addWidget(finish);
    auto* penalty = new QFormLayout;
    penalty->addRow(row(kPenaltyRow), m_penalty);
    sources->addLayout(penalty);
    sources->addWidget(m_dsqOverTime);
    sources->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(check);
    layout->addLayout(sources);
    return page;
}

QWidget* SportidentDialog::buildReceiptPage() {
    const EventSettings& s = m_settings;
    auto* page = new QWidget(this);
    m_goodSound = soundEdit(s.goodSound, page);
    m_badSound = soundEdit(s.badSound, page);
    auto* sounds = new QGroupBox(row(kSoundRow), page);
    auto* soundForm = new QFormLayout(sounds);
    soundForm->addRow(text(lang(row::kGoodPunch)), m_goodSound);
    soundForm->addRow(text(lang(row::kBadPunch)), m_badSound);

    m_printOnRead = box(lang(row::kPrintAtReading), s.printAtReadout != 0);
    m_twoCopies = box(lang(row::kIfBadPunches),
                      s.twoReceiptsOnBad != 0);
    m_printSpeed = box(lang(kSpeedsRow), s.receiptSpeeds != 0);
    m_newForm = box(lang(kNewFormRow), s.receiptNewForm != 0);
    // An untitled box holds the scale radios; ids 0, 1, 2 stand for 100%, 85% and 70%.
    auto* scale = new QGroupBox(page);
    auto* scaleLayout = new QHBoxLayout(scale);
    m_scale = radios(scale, scaleLayout, {QStringLiteral("100%"), QStringLiteral("85%"), QStringLiteral("70%")},
                     s.receiptScale);
    QGroupBox* header = radioBox(page, row(kHeaderRow),
                                 {text(lang(row::kNoPrint)), text(lang(row::kAtTop)),
                                  text(lang(row::kAtFoot)),
                                  text(lang(row::kAtTopAnd))},
                                 s.receiptHeaderPos, m_header);
    m_indent = new QSpinBox(page);
    m_indent->setRange(0, 20);
    // Values above 20 show as 20 and are saved as 20 on OK.
    m_indent->setValue(std::min<int>(s.receiptIndentCm, 20));

    auto* form = new QFormLayout(page);
    form->addRow(sounds);
    form->addRow(m_printOnRead);
    form->addRow(m_twoCopies);
    form->addRow(m_printSpeed);
    form->addRow(m_newForm);
    form->addRow(scale);
    form->addRow(header);
    form->addRow(text(lang(row::kLeftIndentCm)), m_indent);
    return page;
}

// Starts from the copy taken at construction so fields without a widget keep their values; each
// radio group's checkedId() is floored at 0 because it is -1 when no button is checked.
EventSettings SportidentDialog::settings() const {
    EventSettings s = m_settings;
    s.zeroTime = static_cast<std::int32_t>(textToTime(toCp1251(m_zeroTime->text().trimmed())));
    // currentIndex() is -1 for an empty port list, which this stores as port 0.
    s.serialPort = static_cast<std::uint8_t>(std::max(0, m_port->currentIndex()));
    s.usbStation = flag(m_usb);
    s.checkMode = static_cast<std::uint8_t>(std::max(0, m_checkMode->checkedId()));
    s.courseByBibMode8 = flag(m_courseByBib);
    s.startSource = static_cast<std::uint8_t>(std::max(0, m_startSource->checkedId()));
    s.finishSource = static_cast<std::uint8_t>(std::max(0, m_finishSource->checkedId()));
    s.penaltySeconds = m_penalty->value();
    s.dsqOverTimeLimit = flag(m_dsqOverTime);
    s.multiDayReading = flag(m_multiDay);
    s.appendOnReread = flag(m_append);
    s.commentIsSecondCard = flag(m_commentIsSecondCard);
    s.askBibWithoutRunner = flag(m_askBib);
    s.labyrinthCreate = flag(m_labyrinth);
    s.readoutByBib = m_identification->checkedId() == 1 ? 1 : 0;
    // Sound names are trimmed before being stored back in their fixed-size fields.
    setFieldText(s.goodSound, toCp1251(m_goodSound->text().trimmed()));
    setFieldText(s.badSound, toCp1251(m_badSound->text().trimmed()));
    s.printAtReadout = flag(m_printOnRead);
    s.twoReceiptsOnBad = flag(m_twoCopies);
    s.receiptSpeeds = flag(m_printSpeed);
    s.receiptNewForm = flag(m_newForm);
    s.receiptScale = static_cast<std::uint8_t>(std::max(0, m_scale->checkedId()));
    s.receiptHeaderPos = static_cast<std::uint8_t>(std::max(0, m_header->checkedId()));
    s.receiptIndentCm = static_cast<std::uint8_t>(m_indent->value());
    return s;
}

// Read apart from settings() because this switch does not live in the event settings.
bool SportidentDialog::assignAtReading() const { return m_assign->isChecked(); }

}  // namespace kestrelon::ui
