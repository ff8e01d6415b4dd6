#pragma once
// Visit counts as a NumPy .npy file, for people who tone them with their
// own tools: numpy.load reads it as it is.
//
// The array is height x width (rows from the top), C order, of dtype '<u8'
// (unsigned 64-bit little-endian) whatever the counts hold: a reader's code
// then works for every file, and no count ever overflows code written for
// a file whose counts happened to be small. It costs 4 bytes a pixel more
// than '<u4' would, in a file made to be analysed, not kept. The file is
// NPY format version 1.0, its header padded with spaces so that the data
// starts at a multiple of 64 bytes. Every value is written byte by byte, so the bytes are the same on
// a machine of either byte order.

#include <cstdint>
#include <vector>

#include "ByteSink.h"
#include "VisitCounts.h"

namespace gyrel {

// The magic, version, header length and header, up to where the data starts.
std::vector<std::uint8_t> NpyHeader(int width, int height);

// The whole file, in pieces of some tens of KiB: the counts are never held
// widened all at once. Throws std::invalid_argument where the counts are
// not well formed (VisitCounts::IsWellFormed).
void WriteNpy(const VisitCounts& counts, const ByteSink& sink);

// The whole file at once, for small pictures.
std::vector<std::uint8_t> EncodeNpy(const VisitCounts& counts);

}  // namespace gyrel
