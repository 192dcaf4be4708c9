/*
 * Binds the authored field names of the lift and step records to their members, one table for each
 * type. The strings are the keys of the authored data, so a member can be renamed freely, but a
 * changed string no longer matches templates written with the old one.
 */
#include "game/level_records.h"

#include "engine/core/field_codec.h"
#include "engine/core/object.h"

void LiftData::Describe(pulley::FieldTable<LiftData>& fields) {
    fields.Field("Name", &LiftData::Name)
        .Field("Enabled", &LiftData::Enabled)
        .Field("StartDelay", &LiftData::StartDelay)
        .Field("DelayStart", &LiftData::DelayStart)
        .Field("StartCount", &LiftData::StartCount)
        .Field("CountStart", &LiftData::CountStart)
        .Field("StartingPosition", &LiftData::StartingPosition)
        .Field("ComeBackAfterFill", &LiftData::ComeBackAfterFill)
        .Field("LiftObject", &LiftData::LiftObject);
}

void StepData::Describe(pulley::FieldTable<StepData>& fields) {
    fields.Field("LiftLeft", &StepData::LiftLeft)
        .Field("LiftLeftDelay", &StepData::LiftLeftDelay)
        .Field("LiftCenter", &StepData::LiftCenter)
        .Field("LiftCenterDelay", &StepData::LiftCenterDelay)
        .Field("LiftRight", &StepData::LiftRight)
        .Field("LiftRightDelay", &StepData::LiftRightDelay);
}
