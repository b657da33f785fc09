// The store's schema: the server's own tables (schemes, users, rights, settings, jobs with their
// messages, outputs and notifications, the integration settings) and the ERP registers and master
// tables the report programs read. Every table and column is described in docs/appserver.md.
//
// The schema carries a version in PXQ_SCHEMA. Opening a store creates the schema in an empty
// database, applies the migrations from its version up to kSchemaVersion (each in one
// transaction), and refuses a database that holds other tables but no version, or a version
// newer than this program knows.
#pragma once

#include "appserver/store/store.h"

namespace pxq::appserver {

inline constexpr int kSchemaVersion = 4;

// Creates or migrates the schema; StoreError naming the store when it is foreign or newer.
void PrepareSchema(Store& store);
// The version stored, 0 for an empty database.
int SchemaVersion(Store& store);

}  // namespace pxq::appserver
