// Off regions: stretches of a file that the host programs leave exactly as
// they stand, for code laid out by hand (a table, a macro drawn in columns).
// A region opens at a marker line, one holding only blanks and
// '/* ornix off */' or '// ornix off', and closes at the next marker line
// with 'on' in place of 'off'; both marker lines belong to it. An 'off'
// without its 'on' runs to the end of the text. A marker inside a string or
// inside another comment is none, and an 'on' outside a region is an
// ordinary comment. The lines after a region are indented from the text as
// it stands, region and all. Covered by tests/driver/off_regions_test.cc.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "driver/reindent.h"
#include "editor/editor.h"

namespace ornix::driver {

// Every marker holds it: a text without it has no off region.
constexpr std::string_view OffMarkerCore = "ornix o";

// The off regions of text, first to last, as 1-based line ranges with both
// markers in; one without its 'on' ends at line INT32_MAX. Lines end at
// '\n'; a carriage return counts as a blank.
std::vector<LineRange> FindOffRegions(std::string_view text);

// Whether line (1-based) lies in one of regions.
bool InOffRegion(const std::vector<LineRange>& regions, int32_t line);

// The lines of ranges (every line when ranges is empty) that lie in none of
// regions, as ranges again. Empty when none is left, so that an empty result
// means "nothing" here, unlike an empty ranges.
std::vector<LineRange> LinesOutside(const std::vector<LineRange>& ranges,
                                    const std::vector<LineRange>& regions);

// Re-indents the lines of editor in ranges (all when empty) as
// ReindentStyled does, except those of regions (the editor's text's
// FindOffRegions, found by the caller from the text it holds).
void ReindentOutsideOffRegions(editor::Editor& editor, Module::LinesEntry reindentLines,
                               const std::vector<LineRange>& ranges,
                               const std::vector<LineRange>& regions, const Style& style);

// A key typed at editor's cursor on a line of an off region, where nothing
// is re-indented: a line break ('\n') goes in followed by the leading blanks
// of the text before the cursor on its line, so the new line starts where
// the one above does; a tab, '{', '}' or any other key goes in as it is.
// The cursor ends after what went in.
void TypeInOffRegion(editor::Editor& editor, char typed);

}  // namespace ornix::driver
