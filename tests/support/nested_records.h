// A damaged MS-NRBF stream of nested class records, the shape that once made decoding memory
// grow with the square of the input.
#pragma once

#include "engine/core/nrbf_format.h"
#include "engine/core/nrbf_writer.h"

#include <cstddef>
#include <string>

namespace pulley::testing {

/// About `sizeBytes` bytes: one class of sizeBytes / 6 members typed Object, then sizeBytes / 18
/// objects of it, each written inline as the first member of the one before, then nulls for the
/// innermost object's members; the outer objects' other members and the message end never
/// come. A reader that checks each object's member count only against the bytes left would
/// allocate room for every member of every one of these objects.
inline std::string NestedRecordStream(std::size_t sizeBytes) {
    const std::size_t members = sizeBytes / 6;
    const std::size_t depth = sizeBytes / 18;
    NrbfClassMetadata node;
    node.name = "Node";
    node.memberNames.assign(members, std::string());
    node.memberTypes.assign(members, NrbfMemberType::Object());
    NrbfWriter writer;
    writer.WriteSerializationHeader(1);
    writer.WriteClassWithMembersAndTypes(1, node);
    for (std::size_t i = 0; i < depth; ++i) {
        writer.WriteClassWithId(static_cast<std::int32_t>(i + 2), 1);
    }
    for (std::size_t i = 0; i < members; ++i) {
        writer.WriteObjectNull();
    }
    return writer.TakeBytes();
}

} // namespace pulley::testing
