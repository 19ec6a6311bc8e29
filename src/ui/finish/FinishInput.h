#pragma once
// What the main view asks of finish-line timing: the keys of the Finish view (start-number
// typing, Enter, Esc, Ctrl+Enter) and the stamp of a crossing on a right click in any mode.

class QKeyEvent;

namespace kestrelon::ui {

class FinishInput {
public:
    virtual ~FinishInput() = default;

    // A key pressed in the Finish view with the cursor on row; true when it was handled.
    virtual bool finishKey(QKeyEvent& event, int row) = 0;
    // Stamps a crossing at the finish clock's time.
    virtual void stamp() = 0;
    // A start number is being typed into the cursor row of the Finish view.
    virtual bool typing() const = 0;
    virtual int typedNumber() const = 0;
};

}  // namespace kestrelon::ui
