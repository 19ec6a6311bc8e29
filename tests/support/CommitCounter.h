#pragma once
// Counts the commits of a document and keeps the last change: a test sees whether and what a
// command changed without resetting the document's modified mark. Constructed with a document
// it follows that document while it lives; otherwise the test adds it as an observer itself.

#include "core/document/Document.h"

namespace kestrelon::test {

struct CommitCounter : DocumentObserver {
    int commits = 0;
    Change last;

    CommitCounter() = default;
    explicit CommitCounter(Document& document) : m_document(&document) { document.addObserver(this); }
    ~CommitCounter() override {
        if (m_document) m_document->removeObserver(this);
    }
    CommitCounter(const CommitCounter&) = delete;
    CommitCounter& operator=(const CommitCounter&) = delete;

    void committed(const Change& change) override {
        ++commits;
        last = change;
    }
    void documentGone() override { m_document = nullptr; }

private:
    Document* m_document = nullptr;
};

}  // namespace kestrelon::test
