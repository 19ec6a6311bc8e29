/*
 * Keeps the competition's results current. It registers as an observer at construction and
 * refreshes results after each commit that touches the finish, runners or readouts tables or the
 * settings.
 */
#include "evaluation/ResultsFollowChanges.h"

#include "evaluation/ResultRefresh.h"

namespace kestrelon {

namespace {
bool resultsDependOn(const Change& change) {
    return change.touches(TableKind::Finish) || change.touches(TableKind::Runners) ||
           change.touches(TableKind::Readouts) || change.touches(ChangePart::Settings);
}
}  // namespace

ResultsFollowChanges::ResultsFollowChanges(Document& document, const BonusLegSettings& legs)
    : m_document(&document), m_legs(legs) {
    m_document->addObserver(this);
}

ResultsFollowChanges::~ResultsFollowChanges() {
    // After documentGone has nulled m_document, neither this nor committed touches the vanished
    // document.
    if (m_document) m_document->removeObserver(this);
}

void ResultsFollowChanges::committed(const Change& change) {
    // The commit has rebuilt the start-number index and the finish passes already.
    if (m_document && resultsDependOn(change)) refreshResults(m_document->competition(), m_legs.inUse());
}

}  // namespace kestrelon
