// Shots: the files one picture or clip left in a folder, found by their
// common name: a raw and its JPEG ("IMG_0001.CR2", "IMG_0001.JPG"), a Live
// Photo's still and movie ("IMG_4810.HEIC", "IMG_4810.MOV"), and the
// sidecars editors write beside them ("IMG_0001.xmp", "IMG_0001.CR2.xmp").
// Kept together, a shot's files get one number and never part.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/listing/listing.h"
#include "engine/listing/name_store.h"
#include "platform/file_system.h"

namespace quillomate {

// Whether `name` ends in a sidecar's extension (.xmp .aae .thm .pp3 .dop, in
// any case): its own time never places its shot.
bool IsSidecar(std::string_view name);

// `name` without its extension; a name without a dot after its first
// character is whole.
std::string_view WithoutExtension(std::string_view name);

// The common name of the shot `name` most likely belongs to, from the name
// alone: "IMG_0001" for "IMG_0001.JPG" and for "IMG_0001.CR2.xmp".
std::string_view CommonName(std::string_view name);

// The common name of the shot of `list`'s row i: of its first photo or
// video, else of its first file.
std::string_view ShotNameAt(const OrderedList& list, std::size_t i);

// The shot of each of `names` (each a plain file of one folder): names whose
// common name agrees share one. A sidecar named after a whole file name
// joins that file's shot; one named after a shot joins it; one whose raw is
// gone ("IMG_0001.CR2.xmp" beside "IMG_0001.JPG") joins the shot its raw
// had. Shots are numbered in the order their first file comes in `names`.
struct ShotGroups {
    std::vector<std::uint32_t> shot_of;  // element i: the shot of names[i]
    std::vector<std::string> names;      // each shot's common name, as its files spell it
};
// `fold`, where set, is the folder whose file system ignores case: names are
// compared as it compares them.
ShotGroups GroupShots(const NameList& names, const Directory* fold = nullptr);

// How a sorted order of files places each shot.
enum class ShotPlace : std::uint8_t {
    kFirstPicture,  // where its first photo or video comes (its sidecars only if it has nothing
                    // else)
    kFirstFile,     // where its first file comes
};

// `order` (positions of a listing's files) shot by shot: each shot where
// `place` puts it, its files in the listing's order; `reverse` turns the
// order of the shots round. `shot_of[p]` is the shot of position p.
// Returns the positions, and in `row_shots` the ordinal of each row's shot
// in the new order (0, 0, 1, 2, 2, ...).
std::vector<std::uint32_t> GroupByShot(const std::vector<std::uint32_t>& order,
                                       const std::vector<std::uint32_t>& shot_of,
                                       std::size_t shot_count, const NameList& listed,
                                       ShotPlace place, bool reverse,
                                       std::vector<std::uint32_t>& row_shots);

// As GroupByShot, with the shots in a given order (shot ids).
std::vector<std::uint32_t> GroupInShotOrder(const std::vector<std::uint32_t>& shot_order,
                                            const std::vector<std::uint32_t>& shot_of,
                                            std::size_t shot_count,
                                            std::vector<std::uint32_t>& row_shots);

}  // namespace quillomate
