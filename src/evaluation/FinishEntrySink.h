#pragma once
// Where finish entries go after a readout: the data-server sender, when one is running.

#include "core/tables/Records.h"

namespace kestrelon {

class FinishEntrySink {
public:
    virtual ~FinishEntrySink() = default;
    // The card gave this new finish entry; the sender may mark it as sent.
    virtual void sendEntry(FinishRecord& entry) = 0;
    // The finish comes from the list kept by hand: one walk of the sender over the list.
    virtual void sendFinishList() = 0;
};

// No data server: nothing is sent.
class IdleFinishEntrySink : public FinishEntrySink {
public:
    void sendEntry(FinishRecord&) override {}
    void sendFinishList() override {}
};

}  // namespace kestrelon
