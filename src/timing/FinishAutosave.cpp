#include "timing/FinishAutosave.h"

#include "core/document/Document.h"
#include "core/text/Language.h"
#include "core/services/Operator.h"
#include "core/text/LanguageRows.h"
#include "timing/FinishTexts.h"

namespace kestrelon {

bool autosaveFinish(Document& document, Operator& op) {
    if (!document.competition().settings.finishAutosave) return true;
    if (document.path().empty()) {
        op.message(lang(row::kSaveFileFirst), lang(row::kNoFileName));
        return false;
    }
    document.finishBackgroundSave(op);
    document.commitUncommittedFinish();
    // With the stamp durable in the journal the full save goes to the worker; without a working
    // journal it is made at once, as the only copy on disk.
    if (document.journal().holdsEverything()) return document.saveInBackground(op);
    return document.save(op);
}

}  // namespace kestrelon
