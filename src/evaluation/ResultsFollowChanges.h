#pragma once
// Results follow every committed change they depend on: the finish list, the runners, the
// readouts (bonus legs) and the event settings (event kind). Whatever path changed the finish
// list - a number typed, a line deleted, a delete undone, a number mended, an import - the
// refresh runs once at the commit, so the window shows what a list made from the same data shows.

#include "core/document/Document.h"
#include "core/settings/BonusLegs.h"

namespace kestrelon {

class ResultsFollowChanges : public DocumentObserver {
public:
    // Follows the document from now on (until it goes away), with the bonus legs in use at each
    // commit; the legs must outlive this.
    ResultsFollowChanges(Document& document, const BonusLegSettings& legs);
    ~ResultsFollowChanges() override;
    ResultsFollowChanges(const ResultsFollowChanges&) = delete;
    ResultsFollowChanges& operator=(const ResultsFollowChanges&) = delete;

    void committed(const Change& change) override;
    void documentGone() override { m_document = nullptr; }

private:
    Document* m_document;
    const BonusLegSettings& m_legs;
};

}  // namespace kestrelon
