// The field table's declaration alone, for headers that only declare a type's authored fields
// (`static void Describe(FieldTable<T>&)`): the file that defines Describe, or registers the
// type, includes engine/core/field_codec.h.
#pragma once

namespace pulley {

template <class T>
class FieldTable;

} // namespace pulley
