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

inline constexpr int kSchemaVersion = 10;

// Creates or migrates the schema; StoreError naming the store when it is foreign or newer.
void PrepareSchema(Store& store);
// The version stored, 0 for an empty database.
int SchemaVersion(Store& store);

// The schemes' order column NCONDITION_KEY holds os::TextOrderKey of NCONDITION (the database's
// text order, without regard to case). Its value for a name, as SQL:
std::string SchemeKeyValue(const Store& store, std::string_view name);
// Writes the key of the schemes that lack one (rows written by SQL of their own, by the seed or
// by an older program); with `user` and `program` only that user's schemes of the program.
void FillSchemeKeys(Store& store, const std::string* user = nullptr,
                    const std::string* program = nullptr);

}  // namespace pxq::appserver
