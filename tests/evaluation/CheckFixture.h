/*
 * Builds a small in-memory competition for the punch-check tests: courses, categories, runners and
 * stored readouts made from code lists. A scripted operator, a sound recorder and a finish sink
 * stand in for the outside world. Every add goes through the competition's own record creation,
 * and each runner added rebuilds the document indexes so lookups by bib and card see it at once.
 * checkContext and readoutContext bundle the fixture's members for the check and readout code.
 */
#pragma once
// A small competition for the punch-check tests: courses, categories, runners and stored
// readouts built from code lists, with a scripted operator and a sound recorder.

#include <memory>
#include <string>
#include <vector>

#include "core/document/Document.h"
#include "core/tables/Competition.h"
#include "core/text/FixedText.h"
#include "core/services/SoundPlayer.h"
#include "core/settings/UserSettings.h"
#include "evaluation/ApplyReadout.h"
#include "evaluation/FinishEntrySink.h"
#include "support/ScriptedOperator.h"

namespace kestrelon::test {

class RecordingSound : public SoundPlayer {
public:
    // Records the full path it is asked to play, so tests compare "/sounds/…" strings.
    void play(std::string_view path) override { played.emplace_back(path); }
    std::vector<std::string> played;
};

class RecordingSink : public FinishEntrySink {
public:
    // Keeps pointers to the entries sent, so they stay valid only while the records they point to
    // live. walks counts the finish-list sends.
    void sendEntry(FinishRecord& entry) override { entries.push_back(&entry); }
    void sendFinishList() override { ++walks; }
    std::vector<FinishRecord*> entries;
    int walks = 0;
};

struct CheckFixture {
    // Sound paths are built from this folder, which is why every expected sound starts with
    // "/sounds".
    CheckFixture() { userSettings.writeString("Setup", "dataDir", "/sounds"); }

    // A negative controlCount uses the list length; a smaller value lets a course declare fewer
    // controls than it lists.
    CourseRecord& addCourse(const std::string& name, const std::vector<int>& controls,
                            int controlCount = -1) {
        CourseRecord& course = *competition->addCourse(op);
        setFieldText(course.name, name);
        for (std::size_t i = 0; i < controls.size(); ++i) course.controls[i] = static_cast<std::uint8_t>(controls[i]);
        course.controlCount = controlCount < 0 ? static_cast<int>(controls.size()) : controlCount;
        return course;
    }
    CategoryRecord& addCategory(const CourseRecord* course) {
        CategoryRecord& category = *competition->addCategory(op);
        // Without a course the category points at course id 0, which the tests treat as a course
        // that exists nowhere.
        category.courseId = course ? static_cast<std::int16_t>(course->id) : 0;
        return category;
    }
    RunnerRecord& addRunner(const CategoryRecord* category, int bib, int card, const std::string& name = "Runner") {
        RunnerRecord& runner = *competition->addRunner(op);
        // Without a category the runner gets category id 999, which the tests use as a missing
        // category.
        runner.categoryId = category ? static_cast<std::int16_t>(category->id) : 999;
        runner.bib = static_cast<std::uint16_t>(bib);
        runner.cardNumber = static_cast<std::uint32_t>(card);
        setFieldText(runner.name, name);
        // Runs after the bib and card are set, so the indexes see the new runner's values.
        Document::rebuildIndexes(*competition);
        return runner;
    }
    // A stored readout; punch i gets the time 10:00:00 + i minutes.
    ReadoutRecord& addReadout(int card, const std::vector<int>& codes) {
        const int slot = competition->createRecord(TableKind::Readouts, op);
        ReadoutRecord& readout = competition->readouts[slot];
        readout.cardNumber = card;
        readout.punchCount = static_cast<int>(codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i) {
            readout.punches[i].code = static_cast<std::uint8_t>(codes[i]);
            readout.punches[i].time = 3600000 + static_cast<std::uint32_t>(i) * 6000;
        }
        return readout;
    }

    EventSettings& settings() { return competition->settings; }
    CheckContext checkContext() { return {*competition, op, sound, userSettings}; }
    ReadoutContext readoutContext(bool startOnlyIfOnCard = false) {
        return {document, checkContext(), sink, startOnlyIfOnCard};
    }

    Document document;
    // Declared after document and initialised from it, so the member order must keep document
    // first.
    Competition* competition = &document.competition();
    ScriptedOperator op;
    RecordingSound sound;
    RecordingSink sink;
    MemorySettings userSettings;
};

}  // namespace kestrelon::test
