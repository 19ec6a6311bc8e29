#pragma once
// Runner lists by number: rewrite the Runners slot table so that one group of runners lies
// packed from slot 0 in number order and all the others lie in the last slots, behind empty
// ones. Both put the Runners view at row 0.

namespace kestrelon {

class Document;

// "Имеют номера": runners with a start number first; lapCount is cleared.
void showRunnersWithBib(Document& document);

// "Не финишировали": runners with a start number that no finish entry carries.
void showRunnersNotFinished(Document& document);

// Swaps the records of two rows when both hold runners; true when swapped.
bool swapRunners(Document& document, int rowA, int rowB);

}  // namespace kestrelon
