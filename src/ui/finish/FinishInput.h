#pragma once
// What the main view asks of finish-line timing: the keys of the Finish view (start-number
// typing, Enter, Esc, Ctrl+Enter) and the number being typed. (Stamping is the finish desk's
// own: it takes right clicks in the main view before the view does.)

class QKeyEvent;

namespace kestrelon::ui {

class FinishInput {
public:
    virtual ~FinishInput() = default;

    // A key pressed in the Finish view with the cursor on row; true when it was handled.
    virtual bool finishKey(QKeyEvent& event, int row) = 0;
    // A start number is being typed into the cursor row of the Finish view.
    virtual bool typing() const = 0;
    virtual int typedNumber() const = 0;
};

}  // namespace kestrelon::ui
