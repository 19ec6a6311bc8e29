/*
 * Defines the fixed binary layouts of every record the competition file holds, with the time,
 * status and flag constants that give meaning to their fields. The slot tables hold these structs
 * directly, so a record in memory is already its file image. The endianness assertion and the
 * layout checks at the end stop the build if the compiler would place any field elsewhere.
 * Explicit reserved fields fill every gap, so each offset comment gives both where the compiler
 * must put the field and where the file has it. Unnamed settings bytes are reached through
 * EventSettings::bytes() by offset.
 */
#pragma once
// The competition's record layouts. They are written to and read from the .wdb file byte for
// byte, so every field, width and reserved byte below is part of the file format. Integers are
// little-endian; text fields are zero-terminated Windows-1251 strings, zero-padded to the width.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// On a big-endian host every integer would be byte-swapped relative to the file, so the build is
// refused instead.
static_assert(std::endian::native == std::endian::little,
              "records are stored in memory exactly as on disk (little-endian)");

namespace kestrelon {

// Time values: hundredths of a second since 00:00:00; only the low 24 bits carry the time.
inline constexpr std::uint32_t kTimeMask = 0xFFFFFF;
// A day is 24 × 3600 × 100 = 8,640,000 hundredths. The 24-bit mask reaches 16,777,215, almost
// twice that, so a value beyond one day still fits in the low bits.
inline constexpr std::uint32_t kDayLength = 8640000;

// Values 3..6 have no enumerator. Display texts for statuses 1..8 live in
// EventSettings::statusNames.
enum RunnerStatus : std::uint8_t {
    StatusOk = 0,
    StatusWrongPunch = 1,
    StatusOverTime = 2,
    // 3..6: four reasons named by the user
    StatusDidNotFinish = 7,
    StatusDidNotStart = 8,
};

// Stored in EventSettings::eventKind as a plain byte, so the field itself can hold a value outside
// this list.
enum class EventKind : std::uint8_t {
    FixedOrder = 0,
    MarkedRouteLoops = 1,
    MarkedRouteMinutes = 2,
    Handicap = 3,
    MarkedRouteNoPins = 4,
    Ardf = 5,
};

// RunnerRecord, 196 bytes.
struct RunnerRecord {
    // The 26 bytes leave room for 25 characters and the terminating zero.
    char name[26];                   // 0   "Фамилия, имя", at most 25 characters
    char comment[22];                // 26  free comment; "+"/"-" pattern in some check modes
    std::uint16_t birthYear;         // 48  0 = not given
    std::uint8_t rank;               // 50  qualification index
    std::uint8_t reserved51;         // 51
    std::int16_t categoryId;         // 52  CategoryRecord.id
    std::int16_t clubId;             // 54  ClubRecord.id
    // These two bytes push bib to 58. Without them the compiler would put bib at 56 and the offset
    // check below would fail.
    std::uint8_t reserved56[2];      // 56
    std::uint16_t bib;               // 58  start number, 0 = none
    std::uint32_t startTime;         // 60
    std::uint32_t finishTime;        // 64  set by the result refresh
    std::uint32_t result;            // 68
    std::uint32_t dayPlace12[2];     // 72  places of days 1 and 2
    std::uint16_t penalty;           // 80  seconds
    std::uint16_t place;             // 82
    std::uint32_t scorePoints;       // 84
    std::uint32_t cardNumber;        // 88  SI-card, 0 = none
    // This is the value nextId counts from; for runners it considers only ids up to 30000.
    std::int32_t id;                 // 92
    // Any nonzero value reads as marked; setMark writes only 0 or 1.
    std::uint8_t marked;             // 96
    std::uint8_t outOfCompetition;   // 97
    std::uint8_t individual;         // 98
    std::uint8_t evaluationFlag;     // 99  working flag of the evaluation
    std::uint8_t feeFlags;           // 100 bit 0 reduced fee, bit 1 own card
    // Pads to 104 so that the 32-bit foxCount sits on a four-byte boundary.
    std::uint8_t reserved101[3];     // 101
    // The draw writes its random sort keys here, so a draw overwrites whatever another command
    // left in this field.
    std::uint32_t foxCount;          // 104 shared working field (see the evaluation and draw)
    std::uint8_t status;             // 108 RunnerStatus
    std::uint8_t reserved109[3];     // 109
    // Ten entries, 40 bytes, ending at 152. An entry without a result holds kNoStageResult.
    std::uint32_t stageResults[10];  // 112 9000000 = no result
    std::uint32_t multiDayTotal;     // 152
    std::uint32_t heat;              // 156 heat or relay leg
    std::uint32_t penaltyPoints;     // 160
    // Seven entries cover days 3..9 at 164..191. Day 10 would be the eighth entry and falls on
    // bonusTime at 192, so writing one changes the other.
    std::uint32_t dayPlace3to9[7];   // 164 places of days 3..9; day 10 shares bonusTime's bytes
    std::uint32_t bonusTime;         // 192 time of the bonus legs (also the day-10 place)
};

inline constexpr std::uint32_t kNoStageResult = 9000000;
inline constexpr std::uint8_t kFeeReduced = 0x01;
// These are bits of RunnerRecord::feeFlags, and both may be set at once.
inline constexpr std::uint8_t kFeeOwnCard = 0x02;

// ClubRecord ("Teams/clubs"), 56 bytes.
struct ClubRecord {
    std::int32_t id;                // 0
    // The two 21-byte texts fill 4..45, which brings the counters to the even offset 46 with no
    // hidden padding.
    char name[21];                  // 4
    char representative[21];        // 25
    // The three counters are derived by recomputeCounters from the runners and the finish list.
    // They are stored with the record but overwritten at each recount.
    std::int16_t runnerCount;       // 46 counter
    std::int16_t finisherCount;     // 48 counter
    std::int16_t markedCount;       // 50 counter
    std::uint8_t marked;            // 52
    // Pads the record to 56, a multiple of the four-byte alignment that id imposes.
    std::uint8_t reserved53[3];     // 53
};

// CategoryRecord, 36 bytes.
struct CategoryRecord {
    std::int32_t id;                // 0
    char name[9];                   // 4
    // Signed bytes at 13 and 14; reserved15 then puts courseId at 16.
    std::int8_t msPlaces;           // 13
    std::int8_t kmsPlaces;          // 14
    std::uint8_t reserved15;        // 15
    // Matched against CourseRecord.id when the counters are recomputed. A value that matches no
    // course adds nothing to any course.
    std::int16_t courseId;          // 16 CourseRecord.id
    std::int16_t runnerCount;       // 18 counter
    std::int16_t finisherCount;     // 20 counter
    std::int16_t markedCount;       // 22 counter
    // addCategory writes kQualificationAny << 1, which is 6: mode 3, unmarked.
    std::uint8_t flags;             // 24 bit 0 marked; bits 1..7 qualification mode
    std::uint8_t reserved25;        // 25
    std::int16_t feeRentNormal;     // 26
    std::int16_t feeRentReduced;    // 28
    std::int16_t feeOwnNormal;      // 30
    std::int16_t feeOwnReduced;     // 32
    std::uint8_t reserved34[2];     // 34
};

inline constexpr std::uint8_t kCategoryMarked = 0x01;
// Kept in bits 1..7 of flags, so it is shifted left by one when stored.
inline constexpr std::uint8_t kQualificationAny = 3;

// CourseRecord, 352 bytes.
inline constexpr int kCourseMaxControls = 100;
struct CourseRecord {
    std::int32_t id;                              // 0
    char name[12];                                // 4
    // Codes are bytes, so 0..255. With all 100 places used there is no terminating 0, and a reader
    // must stop at kCourseMaxControls.
    std::uint8_t controls[kCourseMaxControls];    // 16  codes in order; first 0 ends the list
    // One 16-bit value per control place, 200 bytes from 116 to 315.
    std::uint16_t controlValue[kCourseMaxControls];  // 116
    std::int32_t lengthM;                         // 316
    std::int32_t startCorridor;                   // 320
    std::int32_t controlCount;                    // 324
    std::int32_t climbM;                          // 328
    std::int32_t timeLimitMin;                    // 332 new courses get 120
    std::int32_t firstMandatory;                  // 336
    std::int32_t working;                         // 340 working field
    // These counters are derived by recomputeCounters, like those of clubs and categories.
    std::int16_t runnerCount;                     // 344 counter
    std::int16_t finisherCount;                   // 346 counter
    std::int16_t markedCount;                     // 348 counter
    std::uint8_t marked;                          // 350
    std::uint8_t reserved351;                     // 351
};

// FinishRecord, 12 bytes: one line of the finish-time list.
struct FinishRecord {
    // With bit 15 set the value is at least 32768, above kMaxBib, so the bib look-ups and lap
    // counts in Competition skip gate lines.
    std::uint16_t bib;           // 0 start number, 0 = unassigned; bit 15 = start-gate line
    std::uint8_t reserved2[2];   // 2
    // Mask with kTimeMask to get the time; time >> 24 gives the channel.
    std::uint32_t time;          // 4 bits 0..23 time, bits 24..31 input channel
    // setMark for finish lines changes only bit 7. For example, 0x81 is device 1, marked.
    std::uint8_t source;         // 8 bits 0..6 device number (bit 0 = sent on-line), bit 7 mark
    std::uint8_t reserved9[3];   // 9
};

inline constexpr std::uint16_t kFinishGateBit = 0x8000;
inline constexpr std::uint8_t kFinishMarkBit = 0x80;

// ReadoutRecord, 1644 bytes: one SI-card as read.
inline constexpr int kReadoutMaxPunches = 200;
// Eight bytes: the code, three explicit padding bytes, then the 32-bit time at 4.
struct Punch {
    std::uint8_t code;          // 0
    std::uint8_t reserved1[3];  // 1
    std::uint32_t time;         // 4
};
struct ReadoutRecord {
    std::int32_t cardNumber;       // 0
    std::int32_t cardBib;          // 4
    // Only the first punchCount entries of punches are meaningful.
    std::int32_t punchCount;       // 8  0..200
    std::uint8_t startCode;        // 12
    // Each code byte is followed by three padding bytes, so every time lands on a four-byte
    // boundary: 16, 24, 32, 40.
    std::uint8_t reserved13[3];
    std::uint32_t startTime;       // 16 0 = none
    std::uint8_t finishCode;       // 20
    std::uint8_t reserved21[3];
    std::uint32_t finishTime;      // 24 0 = none
    std::uint8_t checkCode;        // 28
    std::uint8_t reserved29[3];
    std::uint32_t checkTime;       // 32 check or clear punch
    std::uint8_t extraCode;        // 36
    std::uint8_t reserved37[3];
    std::uint32_t extraTime;       // 40 further card time
    // 200 × 8 = 1600 bytes starting at 44, which makes the 1644-byte total.
    Punch punches[kReadoutMaxPunches];  // 44
};

// ControlPointRecord, 88 bytes; one per control code 0..256.
inline constexpr int kControlPointCount = 257;
// Competition's array is indexed by control code and has 257 entries for codes 0..256. Course
// controls are bytes, so they reach only 0..255.
struct ControlPointRecord {
    std::int32_t group;            // 0
    char name[28];                 // 4
    std::uint8_t correctionMin;    // 32
    std::uint8_t reserved33[3];    // 33
    std::int32_t x;                // 36
    std::int32_t y;                // 40
    std::int32_t pointsTable;      // 44 N of tablN.txt, 0 = none
    std::int32_t mode;             // 48 0 control, 1 change of group
    std::int32_t fixedPoints;      // 52
    std::int32_t idealTimeS;       // 56
    std::int32_t idealPoints;      // 60
    // An unnamed 32-bit field that keeps minPoints at 68.
    std::int32_t reserved64;       // 64
    std::int32_t minPoints;        // 68
    std::int32_t pointsTarget;     // 72 0 at once, 1 basket
    std::int32_t startsStopwatch;  // 76
    std::int32_t stopsStopwatch;   // 80
    std::int32_t stopwatchLimitS;  // 84
};

// The 104-byte records of the reserved table: opaque, only freed, saved and loaded.
struct ReservedRecord {
    // Never interpreted; the 104 raw bytes are kept as they are so the file image is written back
    // unchanged.
    std::uint8_t bytes[104];
};

// EventSettings, 1556 bytes. Bytes not named here belong to option fields of the commands
// that use them (reach them with EventSettings::bytes()) and are saved unchanged.
struct EventSettings {
    // Ten lines of 80 bytes, 800 in all, so venue starts at 800.
    char title[10][80];               // 0
    char venue[25];                   // 800
    char chiefSecretary[25];          // 825
    char chiefJudge[25];              // 850
    char date[21];                    // 875
    std::uint8_t eventKind;           // 896 EventKind
    std::uint8_t relay;               // 897
    char deputyJudgeCourses[25];      // 898
    char inspector[25];               // 923
    char goodSound[25];               // 948
    char badSound[25];                // 973
    // clearAll zeroes these three filters; filterMark and filterHeat keep their values.
    std::int16_t filterClubId;        // 998
    std::int16_t filterCourseId;      // 1000
    std::int16_t filterCategoryId;    // 1002
    std::int16_t filterMark;          // 1004
    std::int16_t filterHeat;          // 1006
    std::int16_t markedClubId;        // 1008
    std::int16_t markedCategoryId;    // 1010
    std::uint16_t markedHeat;         // 1012
    std::uint8_t reserved1014[4];     // 1014
    std::uint16_t nextBib;            // 1018
    std::uint16_t bibStep;            // 1020
    std::uint8_t reserved1022[2];     // 1022
    std::int32_t nextStartTime;       // 1024
    std::int32_t startInterval;       // 1028
    std::uint8_t filterSortKey;       // 1032
    std::uint8_t receiptSpeeds;       // 1033
    std::uint8_t reserved1034[2];     // 1034
    std::uint8_t importOnlyMarked;    // 1036
    std::uint8_t reserved1037[5];     // 1037
    std::uint8_t drawKeepHeats;       // 1042
    std::uint8_t drawSeparateClubs;   // 1043
    std::uint8_t reserved1044[4];     // 1044
    std::int32_t scoreRaceTime;       // 1048
    std::int32_t scoreExtraTime;      // 1052
    // Five unnamed bytes, 1056..1060. clearAll sets the first of them through bytes()[1056].
    std::uint8_t reserved1056[5];     // 1056 (1056 is set to 1 by clear all)
    std::uint8_t listFirstN;          // 1061
    std::uint8_t receiptHeaderPos;    // 1062
    std::uint8_t multiDayReading;     // 1063
    std::uint8_t receiptNewForm;      // 1064
    std::uint8_t appendOnReread;      // 1065
    std::uint8_t markedClearMarks;    // 1066
    std::uint8_t savedCurrentRow;     // 1067
    std::uint8_t listOutput;          // 1068
    std::uint8_t savedFirstRow;       // 1069
    std::uint8_t reserved1070[2];     // 1070
    std::int32_t zeroTime;            // 1072
    std::uint8_t reserved1076;        // 1076
    std::uint8_t finishSource;        // 1077 0 list, 1 finish station, 2 last punch
    std::uint8_t startSource;         // 1078 0 database, 1 start station, 2 first punch
    std::uint8_t checkMode;           // 1079 0..9
    std::uint8_t printAtReadout;      // 1080
    std::uint8_t twoReceiptsOnBad;    // 1081
    std::uint8_t receiptIndentCm;     // 1082
    std::uint8_t finishAutosave;      // 1083
    std::uint8_t savedViewMode;       // 1084
    std::uint8_t listQualification;   // 1085
    std::uint8_t serverSendCount;     // 1086
    std::uint8_t serialPort;          // 1087 0 = COM1
    std::uint8_t reserved1088[4];     // 1088 (1088 and 1089 are set to 1 by clear all)
    std::uint8_t timePrecision;       // 1092 0 = 1 s, 1 = 0.1 s, 2 = 0.01 s
    std::uint8_t listNonStarters;     // 1093
    std::uint8_t reserved1094[2];     // 1094
    std::uint8_t listByLaps;          // 1096
    std::uint8_t listPointsMode;      // 1097
    std::uint8_t padBibToFour;        // 1098
    std::uint8_t readoutByBib;        // 1099
    std::uint8_t reserved1100[3];     // 1100
    std::uint8_t dsqOverTimeLimit;    // 1103
    std::uint8_t reserved1104[5];     // 1104
    std::uint8_t courseByBibMode8;    // 1109
    std::uint8_t reserved1110[2];     // 1110
    std::uint16_t serverPort;         // 1112
    std::uint8_t serverSendMode;      // 1114 data server: 0 continuous, 1 at readout, 2 once
    std::uint8_t serverReceiveStart;  // 1115 data server: take the start time received
    std::uint8_t reserved1116[4];     // 1116
    std::int32_t penaltySeconds;      // 1120
    std::uint8_t reserved1124[11];    // 1124
    std::uint8_t usbStation;          // 1135
    std::uint8_t listKind;            // 1136
    std::uint8_t reserved1137[12];    // 1137
    // Eight names of 12 bytes fill 1149..1244, and reserved1245 follows with no gap.
    char statusNames[8][12];          // 1149 display names of statuses 1..8
    std::uint8_t reserved1245[36];    // 1245
    // Four further 12-byte names, 1281..1328.
    char extraStatusNames[4][12];     // 1281 four further status-dialog names
    std::uint8_t reserved1329[113];   // 1329
    std::uint8_t landscapeLists;      // 1442
    std::uint8_t reserved1443;        // 1443
    std::uint8_t relayLegs;           // 1444 0..10; 0 entered is stored as 3
    std::uint8_t reserved1445[2];     // 1445
    std::uint8_t commentIsSecondCard; // 1447
    std::uint8_t reserved1448[11];    // 1448 (1448..1452 set to 1 and 1456 cleared on load)
    std::uint8_t askBibWithoutRunner; // 1459
    std::uint8_t reserved1460[6];     // 1460
    char onlineAddress[60];           // 1466
    char serverName[14];              // 1526 data server: the peer's name or address
    std::uint8_t reserved1540[4];     // 1540
    std::uint8_t receiptScale;        // 1544
    std::uint8_t reserved1545[5];     // 1545
    std::uint8_t listTimeLag;         // 1550
    std::uint8_t reserved1551[3];     // 1551
    std::uint8_t listWinnerMeanOfSix; // 1554
    std::uint8_t labyrinthCreate;     // 1555

    // Option fields that have no name here are reached by offset.
    std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(this); }
    // These pointers are valid because the struct is standard-layout and trivially copyable, which
    // the checks below assert. Offset N through bytes() is offset N of the settings block in the
    // file. Indexes past 1555 lie outside the struct.
    const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(this); }
};

}  // namespace kestrelon

// Compile-time checks of every layout: size, standard layout and each named offset.
namespace kestrelon::layout_checks {
// Stringises the type and field into the assertion message, so a failed check names the field that
// moved.
#define KESTRELON_AT(type, field, offset) static_assert(offsetof(type, field) == (offset), #type "." #field)
template <class T, std::size_t N>
constexpr bool isRecord() { return sizeof(T) == N && std::is_standard_layout_v<T> && std::is_trivially_copyable_v<T>; }
// A size check also catches padding added after the last named field, which no offset check would
// see.
static_assert(isRecord<RunnerRecord, 196>());
static_assert(isRecord<ClubRecord, 56>());
static_assert(isRecord<CategoryRecord, 36>());
static_assert(isRecord<CourseRecord, 352>());
static_assert(isRecord<FinishRecord, 12>());
static_assert(isRecord<ReadoutRecord, 1644>());
static_assert(isRecord<ControlPointRecord, 88>());
static_assert(isRecord<ReservedRecord, 104>());
static_assert(isRecord<EventSettings, 1556>());

KESTRELON_AT(RunnerRecord, name, 0); KESTRELON_AT(RunnerRecord, comment, 26);
KESTRELON_AT(RunnerRecord, birthYear, 48); KESTRELON_AT(RunnerRecord, rank, 50);
KESTRELON_AT(RunnerRecord, categoryId, 52); KESTRELON_AT(RunnerRecord, clubId, 54);
KESTRELON_AT(RunnerRecord, bib, 58); KESTRELON_AT(RunnerRecord, startTime, 60);
KESTRELON_AT(RunnerRecord, finishTime, 64); KESTRELON_AT(RunnerRecord, result, 68);
KESTRELON_AT(RunnerRecord, dayPlace12, 72); KESTRELON_AT(RunnerRecord, penalty, 80);
KESTRELON_AT(RunnerRecord, place, 82); KESTRELON_AT(RunnerRecord, scorePoints, 84);
KESTRELON_AT(RunnerRecord, cardNumber, 88); KESTRELON_AT(RunnerRecord, id, 92);
KESTRELON_AT(RunnerRecord, marked, 96); KESTRELON_AT(RunnerRecord, outOfCompetition, 97);
KESTRELON_AT(RunnerRecord, individual, 98); KESTRELON_AT(RunnerRecord, evaluationFlag, 99);
KESTRELON_AT(RunnerRecord, feeFlags, 100); KESTRELON_AT(RunnerRecord, foxCount, 104);
KESTRELON_AT(RunnerRecord, status, 108); KESTRELON_AT(RunnerRecord, stageResults, 112);
KESTRELON_AT(RunnerRecord, multiDayTotal, 152); KESTRELON_AT(RunnerRecord, heat, 156);
KESTRELON_AT(RunnerRecord, penaltyPoints, 160); KESTRELON_AT(RunnerRecord, dayPlace3to9, 164);
KESTRELON_AT(RunnerRecord, bonusTime, 192);

KESTRELON_AT(ClubRecord, id, 0); KESTRELON_AT(ClubRecord, name, 4);
KESTRELON_AT(ClubRecord, representative, 25); KESTRELON_AT(ClubRecord, runnerCount, 46);
KESTRELON_AT(ClubRecord, finisherCount, 48); KESTRELON_AT(ClubRecord, markedCount, 50);
KESTRELON_AT(ClubRecord, marked, 52);

KESTRELON_AT(CategoryRecord, id, 0); KESTRELON_AT(CategoryRecord, name, 4);
KESTRELON_AT(CategoryRecord, msPlaces, 13); KESTRELON_AT(CategoryRecord, kmsPlaces, 14);
KESTRELON_AT(CategoryRecord, courseId, 16); KESTRELON_AT(CategoryRecord, runnerCount, 18);
KESTRELON_AT(CategoryRecord, finisherCount, 20); KESTRELON_AT(CategoryRecord, markedCount, 22);
KESTRELON_AT(CategoryRecord, flags, 24); KESTRELON_AT(CategoryRecord, feeRentNormal, 26);
KESTRELON_AT(CategoryRecord, feeRentReduced, 28); KESTRELON_AT(CategoryRecord, feeOwnNormal, 30);
KESTRELON_AT(CategoryRecord, feeOwnReduced, 32);

KESTRELON_AT(CourseRecord, id, 0); KESTRELON_AT(CourseRecord, name, 4);
KESTRELON_AT(CourseRecord, controls, 16); KESTRELON_AT(CourseRecord, controlValue, 116);
KESTRELON_AT(CourseRecord, lengthM, 316); KESTRELON_AT(CourseRecord, startCorridor, 320);
KESTRELON_AT(CourseRecord, controlCount, 324); KESTRELON_AT(CourseRecord, climbM, 328);
KESTRELON_AT(CourseRecord, timeLimitMin, 332); KESTRELON_AT(CourseRecord, firstMandatory, 336);
KESTRELON_AT(CourseRecord, working, 340); KESTRELON_AT(CourseRecord, runnerCount, 344);
KESTRELON_AT(CourseRecord, finisherCount, 346); KESTRELON_AT(CourseRecord, markedCount, 348);
KESTRELON_AT(CourseRecord, marked, 350);

KESTRELON_AT(FinishRecord, bib, 0); KESTRELON_AT(FinishRecord, time, 4);
KESTRELON_AT(FinishRecord, source, 8);

KESTRELON_AT(ReadoutRecord, cardNumber, 0); KESTRELON_AT(ReadoutRecord, cardBib, 4);
KESTRELON_AT(ReadoutRecord, punchCount, 8); KESTRELON_AT(ReadoutRecord, startCode, 12);
KESTRELON_AT(ReadoutRecord, startTime, 16); KESTRELON_AT(ReadoutRecord, finishCode, 20);
KESTRELON_AT(ReadoutRecord, finishTime, 24); KESTRELON_AT(ReadoutRecord, checkCode, 28);
KESTRELON_AT(ReadoutRecord, checkTime, 32); KESTRELON_AT(ReadoutRecord, extraCode, 36);
KESTRELON_AT(ReadoutRecord, extraTime, 40); KESTRELON_AT(ReadoutRecord, punches, 44);
// Punch is checked on its own because ReadoutRecord's checks see only where the array starts and
// the total size.
static_assert(sizeof(Punch) == 8 && offsetof(Punch, time) == 4);

KESTRELON_AT(ControlPointRecord, group, 0); KESTRELON_AT(ControlPointRecord, name, 4);
KESTRELON_AT(ControlPointRecord, correctionMin, 32); KESTRELON_AT(ControlPointRecord, x, 36);
KESTRELON_AT(ControlPointRecord, y, 40); KESTRELON_AT(ControlPointRecord, pointsTable, 44);
KESTRELON_AT(ControlPointRecord, mode, 48); KESTRELON_AT(ControlPointRecord, fixedPoints, 52);
KESTRELON_AT(ControlPointRecord, idealTimeS, 56); KESTRELON_AT(ControlPointRecord, idealPoints, 60);
KESTRELON_AT(ControlPointRecord, minPoints, 68); KESTRELON_AT(ControlPointRecord, pointsTarget, 72);
KESTRELON_AT(ControlPointRecord, startsStopwatch, 76);
KESTRELON_AT(ControlPointRecord, stopsStopwatch, 80);
KESTRELON_AT(ControlPointRecord, stopwatchLimitS, 84);

// Every named settings field is checked, so a field given the wrong width moves a later offset and
// stops the build.
KESTRELON_AT(EventSettings, title, 0); KESTRELON_AT(EventSettings, venue, 800);
KESTRELON_AT(EventSettings, chiefSecretary, 825); KESTRELON_AT(EventSettings, chiefJudge, 850);
KESTRELON_AT(EventSettings, date, 875); KESTRELON_AT(EventSettings, eventKind, 896);
KESTRELON_AT(EventSettings, relay, 897); KESTRELON_AT(EventSettings, deputyJudgeCourses, 898);
KESTRELON_AT(EventSettings, inspector, 923); KESTRELON_AT(EventSettings, goodSound, 948);
KESTRELON_AT(EventSettings, badSound, 973); KESTRELON_AT(EventSettings, filterClubId, 998);
KESTRELON_AT(EventSettings, filterCourseId, 1000);
KESTRELON_AT(EventSettings, filterCategoryId, 1002);
KESTRELON_AT(EventSettings, filterMark, 1004); KESTRELON_AT(EventSettings, filterHeat, 1006);
KESTRELON_AT(EventSettings, markedClubId, 1008);
KESTRELON_AT(EventSettings, markedCategoryId, 1010);
KESTRELON_AT(EventSettings, markedHeat, 1012); KESTRELON_AT(EventSettings, nextBib, 1018);
KESTRELON_AT(EventSettings, bibStep, 1020); KESTRELON_AT(EventSettings, nextStartTime, 1024);
KESTRELON_AT(EventSettings, startInterval, 1028);
KESTRELON_AT(EventSettings, filterSortKey, 1032);
KESTRELON_AT(EventSettings, receiptSpeeds, 1033);
KESTRELON_AT(EventSettings, importOnlyMarked, 1036);
KESTRELON_AT(EventSettings, drawKeepHeats, 1042);
KESTRELON_AT(EventSettings, drawSeparateClubs, 1043);
KESTRELON_AT(EventSettings, scoreRaceTime, 1048);
KESTRELON_AT(EventSettings, scoreExtraTime, 1052); KESTRELON_AT(EventSettings, listFirstN, 1061);
KESTRELON_AT(EventSettings, receiptHeaderPos, 1062);
KESTRELON_AT(EventSettings, multiDayReading, 1063);
KESTRELON_AT(EventSettings, receiptNewForm, 1064);
KESTRELON_AT(EventSettings, appendOnReread, 1065);
KESTRELON_AT(EventSettings, markedClearMarks, 1066);
KESTRELON_AT(EventSettings, savedCurrentRow, 1067); KESTRELON_AT(EventSettings, listOutput, 1068);
KESTRELON_AT(EventSettings, savedFirstRow, 1069); KESTRELON_AT(EventSettings, zeroTime, 1072);
KESTRELON_AT(EventSettings, finishSource, 1077); KESTRELON_AT(EventSettings, startSource, 1078);
KESTRELON_AT(EventSettings, checkMode, 1079); KESTRELON_AT(EventSettings, printAtReadout, 1080);
KESTRELON_AT(EventSettings, twoReceiptsOnBad, 1081);
KESTRELON_AT(EventSettings, receiptIndentCm, 1082);
KESTRELON_AT(EventSettings, finishAutosave, 1083);
KESTRELON_AT(EventSettings, savedViewMode, 1084);
KESTRELON_AT(EventSettings, listQualification, 1085);
KESTRELON_AT(EventSettings, serverSendCount, 1086); KESTRELON_AT(EventSettings, serialPort, 1087);
KESTRELON_AT(EventSettings, timePrecision, 1092);
KESTRELON_AT(EventSettings, listNonStarters, 1093); KESTRELON_AT(EventSettings, listByLaps, 1096);
KESTRELON_AT(EventSettings, listPointsMode, 1097);
KESTRELON_AT(EventSettings, padBibToFour, 1098); KESTRELON_AT(EventSettings, readoutByBib, 1099);
KESTRELON_AT(EventSettings, dsqOverTimeLimit, 1103);
KESTRELON_AT(EventSettings, courseByBibMode8, 1109);
KESTRELON_AT(EventSettings, serverPort, 1112);
KESTRELON_AT(EventSettings, serverSendMode, 1114);
KESTRELON_AT(EventSettings, serverReceiveStart, 1115);
KESTRELON_AT(EventSettings, serverName, 1526);
KESTRELON_AT(EventSettings, penaltySeconds, 1120); KESTRELON_AT(EventSettings, usbStation, 1135);
KESTRELON_AT(EventSettings, listKind, 1136); KESTRELON_AT(EventSettings, statusNames, 1149);
KESTRELON_AT(EventSettings, extraStatusNames, 1281);
KESTRELON_AT(EventSettings, landscapeLists, 1442); KESTRELON_AT(EventSettings, relayLegs, 1444);
KESTRELON_AT(EventSettings, commentIsSecondCard, 1447);
KESTRELON_AT(EventSettings, askBibWithoutRunner, 1459);
KESTRELON_AT(EventSettings, onlineAddress, 1466);
KESTRELON_AT(EventSettings, receiptScale, 1544); KESTRELON_AT(EventSettings, listTimeLag, 1550);
KESTRELON_AT(EventSettings, listWinnerMeanOfSix, 1554);
KESTRELON_AT(EventSettings, labyrinthCreate, 1555);
#undef KESTRELON_AT
}  // namespace kestrelon::layout_checks
