#pragma once
// Finish autosave: when it is on, the whole competition is saved after every stamp and every
// number entered. The stamp is already durable in the document's journal, so the save runs on
// a worker thread; without a working journal it is made at once.

namespace kestrelon {

class Document;
class Operator;

// Saves when finish autosave is on. Without a file name asks the operator to save under a name
// first. Returns false when a save was due and did not happen; the entry stays in memory and
// the competition stays modified.
bool autosaveFinish(Document& document, Operator& op);

}  // namespace kestrelon
