#pragma once
// "Бонусные перегоны..." (dialog "Бонус"): five rows "С" (from) and "по" (to) of control codes.

#include <QDialog>
#include <array>

#include "core/settings/BonusLegs.h"

class QSpinBox;

namespace kestrelon::ui {

class BonusLegsDialog : public QDialog {
    Q_OBJECT
public:
    explicit BonusLegsDialog(const BonusLegs& shown, QWidget* parent = nullptr);

    BonusLegs legs() const;
    void setLegs(const BonusLegs& legs);

    // The command: opening puts the stored pairs in use (Cancel keeps them so); OK puts the
    // edited pairs in use and stores them. true on OK.
    static bool edit(BonusLegSettings& settings, QWidget* parent);

private:
    std::array<QSpinBox*, kBonusLegCount> m_from{};
    std::array<QSpinBox*, kBonusLegCount> m_to{};
};

}  // namespace kestrelon::ui
