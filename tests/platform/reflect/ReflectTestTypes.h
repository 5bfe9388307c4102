#pragma once

// Reflected types shared by the reflection tests: a small record hierarchy shaped like the game's
// data records, and two classes whose simple names clash.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/reflect/Reflect.h"

namespace ReflectTest {

enum class NodeType { None, Estate, Chance, Max = 9 };
BOOST_DESCRIBE_ENUM(NodeType, None, Estate, Chance, Max)

enum class Rank : std::uint8_t { Red = 1, Orange, Yellow };
BOOST_DESCRIBE_ENUM(Rank, Red, Orange, Yellow)

// Neither described nor registered: it reaches the reflection only as a field type.
enum class Unregistered { First, Second };

/// Base record with a field of each access level and a virtual method.
class Record {
public:
    virtual ~Record() = default;

    std::int64_t Guid() const { return guid_; }
    void SetGuid(std::int64_t guid) { guid_ = guid; }
    virtual std::string Describe() const { return "record"; }
    int Revision() const { return revision; }

protected:
    int revision = 0;

private:
    std::int64_t guid_ = 0;

    BOOST_DESCRIBE_CLASS(Record, (), (Guid, SetGuid, Describe, Revision), (revision), (guid_))
};

}  // namespace ReflectTest
ENGINE_REFLECT(ReflectTest::NodeType);
ENGINE_REFLECT(ReflectTest::Rank);
ENGINE_REFLECT(ReflectTest::Record);

namespace ReflectTest {

/// A table row: public fields named like table columns, a private one, and callable methods.
class EstateRecord : public Record {
public:
    int Idx = 0;
    std::string Name;
    NodeType Type = NodeType::None;
    Rank rank = Rank::Red;
    int Buy = 0;
    std::vector<int> Royalties;
    std::map<std::string, int> Bonuses;
    std::unordered_map<int, std::vector<std::string>> Notes;
    std::array<float, 3> Position{};
    int Grid[2]{};
    std::optional<std::string> Comment;
    std::vector<bool> Flags;
    Unregistered Plain = Unregistered::First;

    int Toll(int houses, bool doubled) const { return (Buy / 10) * houses * (doubled ? 2 : 1); }
    void Rename(const std::string& name) { Name = name; }
    void CountVisit(int& counter) const { counter += Idx; }
    std::string TakeName(std::string&& name) {
        std::string previous = std::move(Name);
        Name = std::move(name);
        return previous;
    }
    std::string Describe() const override { return "estate " + Name; }
    const std::string& NameRef() const { return Name; }
    void Fail() const { throw std::runtime_error("the estate refused"); }
    int Add(int value) { return Buy += value; }
    int Add(int left, int right) { return Buy += left + right; }
    static int Twice(int value) { return value * 2; }
    int Secret() const { return secret_; }

private:
    int secret_ = 7;

    BOOST_DESCRIBE_CLASS(EstateRecord, (Record),
                         (Idx, Name, Type, rank, Buy, Royalties, Bonuses, Notes, Position, Grid, Comment,
                          Flags, Plain, Toll, Rename, CountVisit, TakeName, Describe, NameRef, Fail,
                          (int(int))Add, (int(int, int))Add, Twice, Secret),
                         (), (secret_))
};

/// Derived once more, with a field that hides a base field of the same name.
class LandmarkRecord : public EstateRecord {
public:
    std::string Name = "landmark";
    double Height = 0.0;

    BOOST_DESCRIBE_CLASS(LandmarkRecord, (EstateRecord), (Name, Height), (), ())
};

/// Owning pointers, a const field and a move-only member: a class that cannot be copied.
struct Holder {
    std::shared_ptr<Record> shared;
    std::unique_ptr<Record> owned;
    std::unique_ptr<EstateRecord> ownedEstate;
    const int fixed = 5;
    std::vector<std::unique_ptr<Record>> many;
};
BOOST_DESCRIBE_STRUCT(Holder, (), (shared, owned, ownedEstate, fixed, many))

/// Its implicit copy constructor exists but could not compile: copying must be reported as
/// unsupported instead.
struct Bag {
    std::vector<std::unique_ptr<Record>> items;
};
BOOST_DESCRIBE_STRUCT(Bag, (), (items))

/// A base without a virtual destructor, and a class derived from it.
struct FlatPoint {
    int x = 0;
    int y = 0;
};
BOOST_DESCRIBE_STRUCT(FlatPoint, (), (x, y))

struct SpacePoint : FlatPoint {
    int z = 0;
};
BOOST_DESCRIBE_STRUCT(SpacePoint, (FlatPoint), (z))

/// Inherits privately: reflection still reaches the base's fields.
class SealedPoint : private FlatPoint {
public:
    int X() const { return x; }

    BOOST_DESCRIBE_CLASS(SealedPoint, (FlatPoint), (X), (), ())
};

struct PointHolder {
    std::unique_ptr<FlatPoint> point;
    std::shared_ptr<FlatPoint> sharedPoint;
};
BOOST_DESCRIBE_STRUCT(PointHolder, (), (point, sharedPoint))

/// Abstract: no factory.
class Shape {
public:
    virtual ~Shape() = default;
    virtual double Area() const = 0;

    BOOST_DESCRIBE_CLASS(Shape, (), (Area), (), ())
};

class Square : public Shape {
public:
    double side = 1.0;
    double Area() const override { return side * side; }

    BOOST_DESCRIBE_CLASS(Square, (Shape), (side), (), ())
};

/// Not default-constructible.
struct Named {
    explicit Named(std::string text) : text(std::move(text)) {}
    std::string text;
};
BOOST_DESCRIBE_STRUCT(Named, (), (text))

/// A tree node holding nodes of its own type.
struct TreeNode {
    std::string label;
    std::vector<TreeNode> children;
};
BOOST_DESCRIBE_STRUCT(TreeNode, (), (label, children))

namespace Alpha {
struct Marker {
    int alpha = 1;
};
BOOST_DESCRIBE_STRUCT(Marker, (), (alpha))
}  // namespace Alpha

namespace Beta {
struct Marker {
    int beta = 2;
};
BOOST_DESCRIBE_STRUCT(Marker, (), (beta))
}  // namespace Beta

}  // namespace ReflectTest
ENGINE_REFLECT(ReflectTest::EstateRecord);
ENGINE_REFLECT(ReflectTest::LandmarkRecord);
ENGINE_REFLECT(ReflectTest::Holder);
ENGINE_REFLECT(ReflectTest::Bag);
ENGINE_REFLECT(ReflectTest::FlatPoint);
ENGINE_REFLECT(ReflectTest::SpacePoint);
ENGINE_REFLECT(ReflectTest::SealedPoint);
ENGINE_REFLECT(ReflectTest::PointHolder);
ENGINE_REFLECT(ReflectTest::Shape);
ENGINE_REFLECT(ReflectTest::Square);
ENGINE_REFLECT(ReflectTest::Named);
ENGINE_REFLECT(ReflectTest::TreeNode);
ENGINE_REFLECT(ReflectTest::Alpha::Marker);
ENGINE_REFLECT(ReflectTest::Beta::Marker);
