#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/json/JsonDocument.h"

namespace Oskel::Pennyroad {

/// The star progress document the school server keeps for a pupil: one object per grade
/// ("grade1"), in it one array per stage ("stage1") of the stars (0 to 3) of each level:
/// {"grade1":{"stage1":[3,2,0,0,0,0]}}. Members the server adds elsewhere are kept as they are.
/// The document comes from outside, so every read takes whatever it finds: a missing or odd
/// member or cell counts as no stars.
class StarDocument {
public:
    /// Levels per stage.
    static constexpr int kLevels = 6;
    static constexpr int kMaxStars = 3;

    /// "grade1" for grade 0.
    static std::string GradeKey(int grade);
    /// "stage1" for stage 0.
    static std::string StageKey(int stage);

    /// The document in `content` (a download's "progDetailContent": JSON text of an object);
    /// nothing with the reason in `problem` when it is empty, not JSON or not an object.
    static std::optional<Engine::Json> FromContent(std::string_view content, std::string& problem);
    /// The stars of a cell: an integer element read within 0 to 3; anything else reads as 0.
    static int Stars(const Engine::Json& document, int grade, int stage, int level);
    /// Sets a cell, making the grade's object and the stage's array as needed (a member of
    /// another kind in their place is replaced); a short array is padded with zeros first, so the
    /// stars land at their level.
    static void SetStars(Engine::Json& document, int grade, int stage, int level, int stars);
    /// Takes `other` into `document` cell by cell, keeping the higher stars of the two, so that no
    /// cell ever loses stars; members of `other` that `document` lacks are added, and members the
    /// two both hold that are no star arrays stay as `document` has them.
    static void MergeHigher(Engine::Json& document, const Engine::Json& other);
    /// True when no cell of `other` has more stars than the same cell of `document`.
    static bool Covers(const Engine::Json& document, const Engine::Json& other);
};

}  // namespace Oskel::Pennyroad
