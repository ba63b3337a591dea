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

namespace ornix::driver {

// The off regions of text, first to last, as 1-based line ranges with both
// markers in. Lines end at '\n'; a carriage return counts as a blank.
std::vector<LineRange> FindOffRegions(std::string_view text);

// Whether line (1-based) lies in one of regions.
bool InOffRegion(const std::vector<LineRange>& regions, int32_t line);

// The lines of ranges (every line when ranges is empty) that lie in none of
// regions, as ranges again. Empty when none is left, so that an empty result
// means "nothing" here, unlike an empty ranges.
std::vector<LineRange> LinesOutside(const std::vector<LineRange>& ranges,
                                    const std::vector<LineRange>& regions);

// Re-indents the lines of editor in ranges (all when empty) as
// ReindentEditorLines does, except those of regions (the editor's text's
// FindOffRegions, found by the caller from the text it holds).
void ReindentOutsideOffRegions(editor::Editor& editor, Module::LinesEntry reindentLines,
                               const std::vector<LineRange>& ranges,
                               const std::vector<LineRange>& regions);

}  // namespace ornix::driver
