#pragma once
// ARDF: how many of its course's controls each runner found.

namespace kestrelon {

class Competition;
class Operator;

// For every runner with a card number and a start number whose card was read (the first readout
// with that number): foxCount = course controls punched, comment = the first 20 characters of
// the "+"/"-" pattern in course order. A missing category or course is reported and ends the
// pass. Statuses are left alone.
void countFoxes(Competition& competition, Operator& op);

}  // namespace kestrelon
