#pragma once
// Finish autosave: when it is on, the whole competition is saved after every stamp and every
// number entered, so a crash at the finish loses nothing that was already saved.

namespace kestrelon {

class Document;
class Operator;

// Saves when finish autosave is on. Without a file name asks the operator to save under a name
// first. Returns false when a save was due and did not happen; the entry stays in memory and
// the competition stays modified.
bool autosaveFinish(Document& document, Operator& op);

}  // namespace kestrelon
