/*
 * Reads, writes, merges and compares the stars in a progress document, whatever its shape. Reads
 * go down through Member, which gives null for a member that is absent or of another kind, and end
 * in ElementStars and CellStars, which turn a cell into 0 to 3. MergeHigher and Covers share this
 * cell reading, so an odd cell weighs the same in both, and a merged document covers both of its
 * inputs.
 */
#include "school/StarDocument.h"

#include <algorithm>
#include <cstddef>

namespace Oskel::Pennyroad {

namespace {

// Floats, strings, booleans and null count as 0, so 2.0 gives 0 while 2 gives 2. Integers are
// limited in their wide type, before the narrowing cast: 7 gives 3 and -2 gives 0.
int CellStars(const Engine::Json& cell) {
    if (!cell.is_number_integer()) {
        return 0;
    }
    // Unsigned values are limited as unsigned: one above the range of long long would turn
    // negative when read as signed and then count as 0.
    if (cell.is_number_unsigned()) {
        return static_cast<int>(
            std::min<unsigned long long>(cell.get<unsigned long long>(), StarDocument::kMaxStars));
    }
    return static_cast<int>(std::clamp<long long>(cell.get<long long>(), 0, StarDocument::kMaxStars));
}

/// Stars of element `index` of a stage array (0 past its end).
int ElementStars(const Engine::Json& stars, std::size_t index) {
    return index < stars.size() ? CellStars(stars[index]) : 0;
}

/// The member `key` of `object` when it is of the kind `is` asks for, else null.
template <class Is>
const Engine::Json* Member(const Engine::Json& object, const std::string& key, Is is) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    // The pointer leads into `object` and is good only until that document is changed.
    return found != object.end() && is(*found) ? &*found : nullptr;
}

bool IsObject(const Engine::Json& value) {
    return value.is_object();
}
bool IsArray(const Engine::Json& value) {
    return value.is_array();
}

}  // namespace

std::string StarDocument::GradeKey(int grade) {
    return "grade" + std::to_string(grade + 1);
}

std::string StarDocument::StageKey(int stage) {
    return "stage" + std::to_string(stage + 1);
}

std::optional<Engine::Json> StarDocument::FromContent(std::string_view content, std::string& problem) {
    if (content.empty()) {
        problem = "the progress document is empty";
        return std::nullopt;
    }
    std::string error;
    std::optional<Engine::Json> document = Engine::JsonDocument::Parse(content, &error);
    if (!document) {
        problem = "the progress document is not JSON: " + error;
        return std::nullopt;
    }
    if (!document->is_object()) {
        problem = "the progress document is not a JSON object";
        return std::nullopt;
    }
    return document;
}

int StarDocument::Stars(const Engine::Json& document, int grade, int stage, int level) {
    const Engine::Json* gradeObject = Member(document, GradeKey(grade), IsObject);
    const Engine::Json* stars = gradeObject ? Member(*gradeObject, StageKey(stage), IsArray) : nullptr;
    return stars && level >= 0 ? ElementStars(*stars, static_cast<std::size_t>(level)) : 0;
}

void StarDocument::SetStars(Engine::Json& document, int grade, int stage, int level, int stars) {
    if (!document.is_object()) {
        document = Engine::Json::object();
    }
    // The subscript adds a null member when the key is missing, so the kind check below handles
    // both an absent and an unsuitable grade.
    Engine::Json& gradeObject = document[GradeKey(grade)];
    if (!gradeObject.is_object()) {
        gradeObject = Engine::Json::object();
    }
    Engine::Json& array = gradeObject[StageKey(stage)];
    if (!array.is_array()) {
        array = Engine::Json::array();
    }
    // Level 2 of a new stage gives six zeros and then [0,0,n,0,0,0]; level 7 lengthens the array
    // to eight cells.
    const std::size_t length = static_cast<std::size_t>(std::max(kLevels, level + 1));
    while (array.size() < length) {
        array.push_back(0);
    }
    // `level` must not be negative here. The count is stored as given; its limits apply on
    // reading.
    array[static_cast<std::size_t>(level)] = stars;
}

void StarDocument::MergeHigher(Engine::Json& document, const Engine::Json& other) {
    if (!other.is_object()) {
        return;
    }
    if (!document.is_object()) {
        document = other;
        return;
    }
    for (const auto& [gradeKey, otherGrade] : other.items()) {
        const auto mine = document.find(gradeKey);
        if (mine == document.end()) {
            document[gradeKey] = otherGrade;
            continue;
        }
        if (!otherGrade.is_object()) {
            continue;
        }
        if (!mine->is_object()) {
            *mine = otherGrade;
            continue;
        }
        for (const auto& [stageKey, otherStars] : otherGrade.items()) {
            const auto myStars = mine->find(stageKey);
            // A star array replaces whatever else `document` has under the key, since that held no
            // stars.
            if (myStars == mine->end() || (!myStars->is_array() && otherStars.is_array())) {
                (*mine)[stageKey] = otherStars;
                continue;
            }
            if (!myStars->is_array() || !otherStars.is_array()) {
                continue;
            }
            Engine::Json& stars = *myStars;
            // The length is taken once, because the loop appends to `stars`. Merging [1,2,1] into
            // [3,0] settles 3 and 2 in place and then appends 1: [3,2,1].
            const std::size_t length = std::max(stars.size(), otherStars.size());
            for (std::size_t index = 0; index < length; ++index) {
                const int best = std::max(ElementStars(stars, index), ElementStars(otherStars, index));
                if (index < stars.size()) {
                    // An integer cell that already reads as the best count is not rewritten, so a
                    // 9 stays 9 against a 3. A cell that is no integer becomes a number: null
                    // against 0 turns into 0.
                    if (best != ElementStars(stars, index) || !stars[index].is_number_integer()) {
                        stars[index] = best;
                    }
                } else {
                    stars.push_back(best);
                }
            }
        }
    }
}

// Cells that only `document` has do not matter, and missing cells count as 0: [3] covers [3,0] but
// not [3,1].
bool StarDocument::Covers(const Engine::Json& document, const Engine::Json& other) {
    if (!other.is_object()) {
        return true;
    }
    for (const auto& [gradeKey, otherGrade] : other.items()) {
        if (!otherGrade.is_object()) {
            continue;
        }
        const Engine::Json* mine = Member(document, gradeKey, IsObject);
        for (const auto& [stageKey, otherStars] : otherGrade.items()) {
            if (!otherStars.is_array()) {
                continue;
            }
            const Engine::Json* myStars = mine ? Member(*mine, stageKey, IsArray) : nullptr;
            for (std::size_t index = 0; index < otherStars.size(); ++index) {
                if (ElementStars(otherStars, index) > (myStars ? ElementStars(*myStars, index) : 0)) {
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace Oskel::Pennyroad
