/*
 * Loads an xlsx package into sheets of sparse rows whose cells are text views. FromFile reads the
 * bytes and hands them to FromBytes, which opens the zip, follows the relationships to the
 * workbook part, loads the shared strings and then walks each sheet's rows and cells. Parts are
 * inflated and parsed in place inside a Storage object that the finished workbook holds, because
 * the cell views point into it. The walk accepts only strictly increasing rows and columns, and
 * the binary searches in Row and Cell depend on that order. Broken input raises XlsxError.
 */
#include "platform/io/XlsxWorkbook.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>

#include <pugixml.hpp>
#include <zip.h>

namespace Engine {

namespace {

// Whitespace-only text is a cell's text too (" " in a shared string), so it is kept when it is an
// element's only content.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

// Writers differ in whether they prefix the spreadsheet namespace ("x:row"); names are compared
// without the prefix.
std::string_view LocalName(const pugi::xml_node& node) {
    // A text node has an empty name, so it matches none of the element names looked for.
    std::string_view name = node.name();
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Whether an element's name, without its prefix, is `want`; without measuring the name first
// (the sheet walk asks this of every cell).
bool IsNamed(const char* name, const char* want) {
    if (std::strcmp(name, want) == 0) {
        return true;  // the usual case: no prefix
    }
    const char* local = name;
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == ':') {
            local = p + 1;
        }
    }
    return std::strcmp(local, want) == 0;
}

// A shared-string index: decimal digits only.
std::optional<std::size_t> ParseIndex(const char* text) {
    if (*text == '\0') {
        return std::nullopt;
    }
    std::size_t index = 0;
    for (; *text != '\0'; ++text) {
        // The bound is tested before the multiplication: an index no larger than (max - 9) / 10
        // can take any further digit without overflowing.
        if (*text < '0' || *text > '9' || index > (std::numeric_limits<std::size_t>::max() - 9) / 10) {
            return std::nullopt;
        }
        index = index * 10 + static_cast<std::size_t>(*text - '0');
    }
    return index;
}

// Returns the first matching child element, or a null node when there is none. A null node has no
// children in pugixml, so nested calls such as Child(Child(a, "x"), "y") need just one test at the
// end.
pugi::xml_node Child(const pugi::xml_node& node, std::string_view name) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && LocalName(child) == name) {
            return child;
        }
    }
    return {};
}

// The text of a string item (<si> or <is>): a plain <t>, or the <t> of each rich-text run <r>.
// Phonetic runs (<rPh>) are reading aids, not the text.
void AppendStringItem(const pugi::xml_node& item, std::string& out) {
    for (pugi::xml_node child = item.first_child(); child; child = child.next_sibling()) {
        // Only direct children count, and a child with any other name, such as rPh, matches
        // neither branch and is dropped.
        const std::string_view name = LocalName(child);
        if (name == "t") {
            out += child.child_value();
        } else if (name == "r") {
            if (const pugi::xml_node t = Child(child, "t")) {
                out += t.child_value();
            }
        }
    }
}

// The directory of a part name ("xl/workbook.xml" -> "xl/").
std::string PartFolder(std::string_view part) {
    // The slash stays on the folder so that a relative name can be appended directly. A part at
    // the package root gives an empty folder.
    const std::size_t slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// A relationship target resolved against the folder of its source part: "/xl/a.xml" is absolute
// in the package, "worksheets/s.xml" and "../x.xml" are relative.
std::string ResolveTarget(std::string_view sourceFolder, std::string_view target) {
    std::string joined = !target.empty() && target.front() == '/'
                             ? std::string(target.substr(1))
                             : std::string(sourceFolder) + std::string(target);
    // The path is split at slashes and rebuilt from the pieces that remain: "xl/" with "../x.xml"
    // joins to "xl/../x.xml", where ".." removes "xl" and leaves "x.xml".
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t end = joined.find('/', start);
        if (end == std::string::npos) {
            end = joined.size();
        }
        const std::string piece = joined.substr(start, end - start);
        if (piece == "..") {
            // A ".." with nothing left to remove is ignored, so a target cannot climb above the
            // package root.
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        // When no slash is left, end equals the size, so start becomes size + 1 and ends the loop.
        start = end + 1;
    }
    std::string resolved;
    for (const std::string& piece : parts) {
        if (!resolved.empty()) {
            resolved += '/';
        }
        resolved += piece;
    }
    return resolved;
}

// The size test must come first, because the subtraction would wrap for a text shorter than the
// suffix.
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// "C12" -> column 2, row 11 (both 0-based). Letters then digits, inside the sheet grid.
struct CellReference {
    std::uint32_t column;
    std::uint32_t row;
};

std::optional<CellReference> ParseCellReference(std::string_view ref) {
    std::size_t i = 0;
    std::uint64_t column = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') {
        // Letters count in base 26 with digits from 1 to 26, so "Z" is 26 and "AA" is 1 * 26 + 1 =
        // 27, returned as the 0-based 26. The limit is tested after each letter, so a long run of
        // letters stops before the sum can overflow.
        column = column * 26 + static_cast<std::uint64_t>(ref[i] - 'A' + 1);
        if (column > XlsxWorkbook::kMaxColumns) {
            return std::nullopt;
        }
        ++i;
    }
    // Either there were no letters ("12") or nothing follows them ("C"); a reference needs both
    // parts. Lower-case letters and "$" are not accepted.
    if (i == 0 || i == ref.size()) {
        return std::nullopt;
    }
    std::uint64_t row = 0;
    for (; i < ref.size(); ++i) {
        if (ref[i] < '0' || ref[i] > '9') {
            return std::nullopt;
        }
        row = row * 10 + static_cast<std::uint64_t>(ref[i] - '0');
        if (row > XlsxWorkbook::kMaxRows) {
            return std::nullopt;
        }
    }
    // Rows count from 1 in the file, so "A0" is refused here, before the subtraction below could
    // wrap.
    if (row == 0) {
        return std::nullopt;
    }
    return CellReference{static_cast<std::uint32_t>(column - 1), static_cast<std::uint32_t>(row - 1)};
}

// Turns the 1-based row number of the file into a 0-based index, "12" into 11. Eight digits reach
// at most 99,999,999, which fits 32 bits, so the sum needs no overflow test before the range
// check.
std::optional<std::uint32_t> ParseRowNumber(std::string_view text) {
    if (text.empty() || text.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t row = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        row = row * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (row == 0 || row > XlsxWorkbook::kMaxRows) {
        return std::nullopt;
    }
    return row - 1;
}

}  // namespace

// What the cell texts point into: the inflated parts (parsed in place), their documents, and
// the texts made by joining rich-text runs.
struct XlsxWorkbook::Storage {
    // Each object sits behind a unique_ptr so that its address stays the same while the vectors
    // grow; the characters of a short std::string can live inside the string object itself and
    // would otherwise move. The parts are declared before the documents so that they are destroyed
    // after them, since a document parsed in place uses its part's buffer.
    std::vector<std::unique_ptr<std::string>> parts;
    std::vector<std::unique_ptr<pugi::xml_document>> documents;
    std::vector<std::unique_ptr<std::string>> joined;

    // A string item's text: the plain <t> itself when that is all there is, else the runs joined.
    std::string_view StringItem(const pugi::xml_node& item) {
        const pugi::xml_node first = item.first_child();
        // The common case needs no copy: the view goes straight into the parsed part. An item with
        // more than one child, or with a single run, takes the joining path below.
        if (first && !first.next_sibling() && IsNamed(first.name(), "t")) {
            return first.child_value();
        }
        auto text = std::make_unique<std::string>();
        AppendStringItem(item, *text);
        if (text->empty()) {
            return {};
        }
        // The view refers to the string now owned by `joined`, so it lasts as long as this
        // Storage.
        return *joined.emplace_back(std::move(text));
    }
};

// The zip archive over the workbook's bytes. Parts are read whole, with the inflated size
// checked as the bytes come (a directory entry may lie about it).
class XlsxWorkbook::Archive {
public:
    Archive(std::span<const std::uint8_t> bytes, const Limits& limits) : _maxPartBytes(limits.maxPartBytes) {
        if (bytes.size() > limits.maxArchiveBytes) {
            throw XlsxError("workbook: the archive is larger than " + std::to_string(limits.maxArchiveBytes) +
                            " bytes");
        }
        zip_error_t error;
        zip_error_init(&error);
        // libzip reads the buffer in place; the caller keeps it alive while the archive lives.
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source == nullptr) {
            const std::string message = zip_error_strerror(&error);
            zip_error_fini(&error);
            throw XlsxError("workbook: " + message);
        }
        // On success the archive takes over the source and frees it when closed. On failure the
        // source still belongs to this code, hence the zip_source_free below.
        _zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (_zip == nullptr) {
            zip_source_free(source);
            // The message is copied before zip_error_fini, which releases what the error holds.
            const std::string message = zip_error_strerror(&error);
            zip_error_fini(&error);
            throw XlsxError("workbook: not a readable zip archive (" + message + ")");
        }
        zip_error_fini(&error);
    }
    // Discarding closes the archive without writing anything back.
    ~Archive() { zip_discard(_zip); }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool Has(const std::string& name) const { return Locate(name) >= 0; }

    std::string Read(const std::string& name) const {
        const zip_int64_t index = Locate(name);
        if (index < 0) {
            throw XlsxError("workbook: the part " + name + " is missing");
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        // A declared size over the limit is refused before anything is inflated. The read loop
        // applies the same limit to the bytes that really arrive, which also covers an entry that
        // declares no size.
        if (zip_stat_index(_zip, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
            (stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > _maxPartBytes) {
            throw XlsxError("workbook: the part " + name + " inflates past " + std::to_string(_maxPartBytes) +
                            " bytes");
        }
        zip_file_t* file = zip_fopen_index(_zip, static_cast<zip_uint64_t>(index), 0);
        if (file == nullptr) {
            throw XlsxError("workbook: the part " + name + " cannot be opened (" + zip_strerror(_zip) + ")");
        }
        // Closes the entry on every way out, including the throws in the loop. The error text from
        // zip_file_strerror is built before that happens, while the file is still open.
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(file, zip_fclose);
        std::string text;
        if ((stat.valid & ZIP_STAT_SIZE) != 0) {
            // Only as much as the directory claims, which is within the cap checked above.
            text.reserve(static_cast<std::size_t>(stat.size));
        }
        char buffer[65536];
        for (;;) {
            const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
            if (got < 0) {
                throw XlsxError("workbook: the part " + name + " is damaged (" + zip_file_strerror(file) +
                                ")");
            }
            if (got == 0) {
                break;
            }
            // Tested before the append, so `text` never holds more than _maxPartBytes bytes.
            if (text.size() + static_cast<std::size_t>(got) > _maxPartBytes) {
                throw XlsxError("workbook: the part " + name + " inflates past " +
                                std::to_string(_maxPartBytes) + " bytes");
            }
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }

    // The part parsed in place, kept in `storage`; XlsxError naming it when it is no well-formed
    // XML.
    const pugi::xml_document& Parse(const std::string& name, Storage& storage) const {
        // The text goes into storage before it is parsed, because the parser writes into this
        // buffer and the document's names and values point into it. Both references are to heap
        // objects, so they stay valid when later parts are added. Nothing is cached: asking for
        // the same part again inflates and parses it again.
        std::string& text = *storage.parts.emplace_back(std::make_unique<std::string>(Read(name)));
        pugi::xml_document& document =
            *storage.documents.emplace_back(std::make_unique<pugi::xml_document>());
        const pugi::xml_parse_result result =
            document.load_buffer_inplace(text.data(), text.size(), kParseOptions);
        if (!result) {
            throw XlsxError("workbook: the part " + name + " is malformed XML (" + result.description() +
                            " at offset " + std::to_string(result.offset) + ")");
        }
        return document;
    }

private:
    zip_int64_t Locate(const std::string& name) const {
        // The exact name is preferred, so the slacker search decides only when no entry has this
        // spelling. The result is negative when both fail.
        const zip_int64_t exact = zip_name_locate(_zip, name.c_str(), 0);
        // Part names are case-insensitive in the package format.
        return exact >= 0 ? exact : zip_name_locate(_zip, name.c_str(), ZIP_FL_NOCASE);
    }
    zip_t* _zip = nullptr;
    std::size_t _maxPartBytes;
};

// Binary search over the stored cells, which must be in ascending column order. Empty cells are
// not stored, so an empty view stands for a blank cell as well as for a column beyond the row's
// end.
std::string_view XlsxRow::Cell(std::size_t column) const {
    const auto it = std::lower_bound(_cells.begin(), _cells.end(), column,
                                     [](const auto& cell, std::size_t c) { return cell.first < c; });
    return it != _cells.end() && it->first == column ? it->second : std::string_view();
}

// Finds a row by its sheet index, not by its position in _rows, since rows missing from the file
// leave gaps. A gap gives the shared static empty row, so the reference stays valid in that case
// too.
const XlsxRow& XlsxSheet::Row(std::size_t index) const {
    static const XlsxRow empty;
    const auto it = std::lower_bound(_rows.begin(), _rows.end(), index,
                                     [](const XlsxRow& row, std::size_t i) { return row.Index() < i; });
    return it != _rows.end() && it->Index() == index ? *it : empty;
}

namespace {

// The relationships part of `part` ("xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"), as
// (type, resolved target) pairs; external targets are left out.
std::vector<std::pair<std::string, std::string>> ReadRelationships(const pugi::xml_document& rels,
                                                                   std::string_view sourceFolder) {
    std::vector<std::pair<std::string, std::string>> result;
    for (pugi::xml_node rel = Child(Child(rels, "Relationships"), "Relationship"); rel;
         rel = rel.next_sibling()) {
        // A missing TargetMode reads as an empty string, so such a relationship counts as
        // internal.
        if (LocalName(rel) != "Relationship" ||
            std::string_view(rel.attribute("TargetMode").value()) == "External") {
            continue;
        }
        result.emplace_back(rel.attribute("Type").value(),
                            ResolveTarget(sourceFolder, rel.attribute("Target").value()));
    }
    return result;
}

// Splits the name after its folder and puts "_rels/" between the two pieces. For a part at the
// root, "a.xml" becomes "_rels/a.xml.rels".
std::string RelationshipsPartOf(const std::string& part) {
    const std::string folder = PartFolder(part);
    return folder + "_rels/" + part.substr(folder.size()) + ".rels";
}

}  // namespace

// `bytes` must stay alive only during this call: the archive is local, and what the result points
// to are the inflated copies in `storage`. Any XlsxError abandons the whole load, so no partly
// filled workbook is returned.
XlsxWorkbook XlsxWorkbook::FromBytes(std::span<const std::uint8_t> bytes, const Limits& limits) {
    const Archive archive(bytes, limits);
    auto storage = std::make_shared<Storage>();

    // The package relationships name the workbook part; writers all call it xl/workbook.xml, which
    // serves when the package has no relationships part.
    std::string workbookPart = "xl/workbook.xml";
    if (archive.Has("_rels/.rels")) {
        // The source folder is empty because package relationships resolve from the root. The
        // first one whose type ends in "/officeDocument" wins; comparing just the end accepts
        // different namespace prefixes in the type.
        for (const auto& [type, target] : ReadRelationships(archive.Parse("_rels/.rels", *storage), "")) {
            if (EndsWith(type, "/officeDocument")) {
                workbookPart = target;
                break;
            }
        }
    }
    const pugi::xml_document& workbook = archive.Parse(workbookPart, *storage);
    // Unlike the package relationships, this part is required: Parse throws when it is missing,
    // because the sheets are found through its ids.
    const pugi::xml_document& workbookRels = archive.Parse(RelationshipsPartOf(workbookPart), *storage);

    std::vector<std::pair<std::string, std::string>> relationshipById;  // id -> target
    std::string sharedStringsPart;
    for (pugi::xml_node rel = Child(Child(workbookRels, "Relationships"), "Relationship"); rel;
         rel = rel.next_sibling()) {
        if (LocalName(rel) != "Relationship") {
            continue;
        }
        const std::string target = ResolveTarget(PartFolder(workbookPart), rel.attribute("Target").value());
        relationshipById.emplace_back(rel.attribute("Id").value(), target);
        if (EndsWith(rel.attribute("Type").value(), "/sharedStrings")) {
            sharedStringsPart = target;
        }
    }

    std::vector<std::string_view> sharedStrings;
    // A workbook without a shared-string part is accepted and leaves the table empty. A cell that
    // then refers to a shared string by index fails below.
    if (!sharedStringsPart.empty()) {
        const pugi::xml_document& shared = archive.Parse(sharedStringsPart, *storage);
        const pugi::xml_node sst = Child(shared, "sst");
        if (!sst) {
            throw XlsxError("workbook: the part " + sharedStringsPart + " has no string table");
        }
        for (pugi::xml_node si = sst.first_child(); si; si = si.next_sibling()) {
            if (LocalName(si) == "si") {
                // Empty items are added as well, since cells refer to strings by their position
                // among the <si> elements; skipping one would shift all later indexes.
                sharedStrings.push_back(storage->StringItem(si));
            }
        }
    }

    const pugi::xml_node sheets = Child(Child(workbook, "workbook"), "sheets");
    if (!sheets) {
        throw XlsxError("workbook: the part " + workbookPart + " lists no sheets");
    }
    XlsxWorkbook result;
    for (pugi::xml_node entry = sheets.first_child(); entry; entry = entry.next_sibling()) {
        if (LocalName(entry) != "sheet") {
            continue;
        }
        // The relationship id is in the officeDocument relationships namespace, whatever its prefix.
        std::string id;
        for (const pugi::xml_attribute attribute : entry.attributes()) {
            std::string_view name = attribute.name();
            // Requires a non-empty prefix before ":id", as in "r:id". A plain "id" or "sheetId"
            // does not match.
            if (name.size() > 3 && EndsWith(name, ":id")) {
                id = attribute.value();
            }
        }
        const auto rel = std::find_if(relationshipById.begin(), relationshipById.end(),
                                      [&](const auto& pair) { return pair.first == id; });
        const std::string sheetName = entry.attribute("name").value();
        if (rel == relationshipById.end()) {
            throw XlsxError("workbook: the sheet " + sheetName + " has no relationship " + id);
        }
        const std::string& part = rel->second;
        XlsxSheet& sheet = result._sheets.emplace_back();
        sheet._name = sheetName;
        const pugi::xml_document& document = archive.Parse(part, *storage);
        const pugi::xml_node data = Child(Child(document, "worksheet"), "sheetData");
        if (!data) {
            throw XlsxError("workbook: the part " + part + " has no sheet data");
        }
        // Always throws, so the code after a call to it can rely on the failed condition being
        // false, for example when it dereferences `parsed` or `ref`.
        const auto fail = [&](const std::string& what) {
            throw XlsxError("workbook: the part " + part + " (sheet " + sheetName + "): " + what);
        };
        // Signed and starting at -1, so that the first row defaults to index 0 and row 0 passes
        // the "greater than the previous" test.
        std::int64_t previousRow = -1;
        std::size_t widestRow = 0;
        for (pugi::xml_node rowNode = data.first_child(); rowNode; rowNode = rowNode.next_sibling()) {
            if (rowNode.type() != pugi::node_element || !IsNamed(rowNode.name(), "row")) {
                continue;
            }
            // A row without an "r" attribute follows directly after the previous one: after index
            // 4 it gets index 5.
            std::uint32_t rowIndex = static_cast<std::uint32_t>(previousRow + 1);
            if (const pugi::xml_attribute r = rowNode.attribute("r")) {
                const std::optional<std::uint32_t> parsed = ParseRowNumber(r.value());
                if (!parsed) {
                    fail(std::string("row reference \"") + r.value() + "\" out of range");
                }
                rowIndex = *parsed;
            }
            // Also refuses a repeated row. The upper bound matters for rows without a number,
            // whose index has not been through ParseRowNumber.
            if (static_cast<std::int64_t>(rowIndex) <= previousRow || rowIndex >= kMaxRows) {
                fail("row " + std::to_string(std::uint64_t{rowIndex} + 1) + " out of order or out of range");
            }
            previousRow = rowIndex;
            XlsxRow row;
            row._index = rowIndex;
            // Reserves for the widest row of this sheet so far, as rows of a table tend to be
            // about equally wide, which avoids regrowing the vector.
            row._cells.reserve(widestRow);
            std::int64_t previousColumn = -1;
            for (pugi::xml_node c = rowNode.first_child(); c; c = c.next_sibling()) {
                if (c.type() != pugi::node_element || !IsNamed(c.name(), "c")) {
                    continue;
                }
                // One pass over the attributes: a cell has a few (r, s, t), and a lookup by name
                // per attribute would compare them all each time.
                const char* reference = nullptr;
                const char* type = "";
                for (pugi::xml_attribute attribute = c.first_attribute(); attribute;
                     attribute = attribute.next_attribute()) {
                    const char* name = attribute.name();
                    if (name[0] == 'r' && name[1] == '\0') {
                        reference = attribute.value();
                    } else if (name[0] == 't' && name[1] == '\0') {
                        type = attribute.value();
                    }
                }
                // Cells follow the same rule as rows: without a reference, a cell takes the column
                // after the previous one, so a cell after C12 lands in column D.
                std::uint32_t column = static_cast<std::uint32_t>(previousColumn + 1);
                if (reference != nullptr) {
                    const std::optional<CellReference> ref = ParseCellReference(reference);
                    // The row part of the reference must agree with the enclosing row; otherwise
                    // the cell would be stored under the wrong row.
                    if (!ref || ref->row != rowIndex) {
                        fail(std::string("cell reference \"") + reference + "\" out of range in row " +
                             std::to_string(std::uint64_t{rowIndex} + 1));
                    }
                    column = ref->column;
                }
                if (static_cast<std::int64_t>(column) <= previousColumn || column >= kMaxColumns) {
                    fail("cell out of order or out of range in row " +
                         std::to_string(std::uint64_t{rowIndex} + 1));
                }
                // Updated before the branches that skip empty cells, so a blank cell still takes
                // up its column and the next cell without a reference lands in the right place.
                previousColumn = column;
                // Inline strings keep their text in <is> instead of <v>, so they are handled
                // before the value is looked up. One without <is>, or with empty text, stores
                // nothing.
                if (std::strcmp(type, "inlineStr") == 0) {
                    if (const pugi::xml_node is = Child(c, "is")) {
                        const std::string_view text = storage->StringItem(is);
                        if (!text.empty()) {
                            row._cells.emplace_back(column, text);
                        }
                    }
                    continue;
                }
                pugi::xml_node v;
                for (pugi::xml_node child = c.first_child(); child; child = child.next_sibling()) {
                    if (child.type() == pugi::node_element && IsNamed(child.name(), "v")) {
                        v = child;
                        break;
                    }
                }
                // A null node gives an empty string here, so `value` is never null and its first
                // character can be tested directly.
                const char* value = v.child_value();
                if (type[0] == 's' && type[1] == '\0') {
                    if (!v) {
                        continue;  // a shared-string cell without a value is an empty cell
                    }
                    const std::optional<std::size_t> index = ParseIndex(value);
                    // An empty <v> ends up here too, because ParseIndex refuses an empty text;
                    // only a cell with no <v> at all counts as blank.
                    if (!index || *index >= sharedStrings.size()) {
                        fail(std::string("shared string \"") + value + "\" does not exist");
                    }
                    // An empty shared string is left out like any other blank cell, and Cell()
                    // returns an empty view for it anyway.
                    if (!sharedStrings[*index].empty()) {
                        row._cells.emplace_back(column, sharedStrings[*index]);
                    }
                } else if (value[0] == '\0') {
                    continue;
                } else if (type[0] == 'b' && type[1] == '\0' && (value[0] == '0' || value[0] == '1') &&
                           value[1] == '\0') {
                    // The literals live as long as the program, so these views need nothing from
                    // `storage`. A boolean cell with a value other than 0 or 1 falls through and
                    // keeps its raw text.
                    row._cells.emplace_back(column, value[0] == '1' ? "TRUE" : "FALSE");
                } else {
                    // Everything else, numbers included, keeps the text written in the file; no
                    // number format is applied.
                    row._cells.emplace_back(column, value);
                }
            }
            widestRow = std::max(widestRow, row._cells.size());
            // An empty row is kept too, so a trailing one still counts in RowCount().
            sheet._rows.push_back(std::move(row));
        }
    }
    // Hands over ownership of the buffers behind the cell views. Moving the pointer does not move
    // the Storage object, so the views remain valid.
    result._storage = std::move(storage);
    return result;
}

XlsxWorkbook XlsxWorkbook::FromFile(const std::filesystem::path& path, const Limits& limits) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        throw XlsxError("workbook: " + path.string() + " cannot be read (" + error.message() + ")");
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > limits.maxArchiveBytes) {
        throw XlsxError("workbook: the archive is larger than " + std::to_string(limits.maxArchiveBytes) +
                        " bytes");
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // read fails if it gets fewer bytes than asked for, so a file that shrank after its size was
    // taken is reported instead of being parsed with zeros at its end.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        throw XlsxError("workbook: " + path.string() + " cannot be read");
    }
    // The local buffer may go away on return, because the workbook keeps no pointer into the
    // compressed bytes.
    return FromBytes(bytes, limits);
}

// Returns copies of the names, in the order in which the workbook part lists the sheets.
std::vector<std::string> XlsxWorkbook::SheetNames() const {
    std::vector<std::string> names;
    names.reserve(_sheets.size());
    for (const XlsxSheet& sheet : _sheets) {
        names.push_back(sheet.Name());
    }
    return names;
}

// The comparison is exact, including case, and the first match wins. The pointer leads into this
// workbook's own sheets, so it must not outlive them.
const XlsxSheet* XlsxWorkbook::FindSheet(std::string_view name) const {
    for (const XlsxSheet& sheet : _sheets) {
        if (sheet.Name() == name) {
            return &sheet;
        }
    }
    return nullptr;
}

// For callers that need the sheet to exist: the same lookup as FindSheet, but a missing name
// throws XlsxError instead of giving null.
const XlsxSheet& XlsxWorkbook::Sheet(std::string_view name) const {
    if (const XlsxSheet* sheet = FindSheet(name)) {
        return *sheet;
    }
    throw XlsxError("workbook: no sheet named " + std::string(name));
}

}  // namespace Engine
