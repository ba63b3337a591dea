// Marks the module's exported entry points; everything else stays hidden.
#pragma once

#define ORNIX_EXPORT extern "C" __attribute__((visibility("default")))
