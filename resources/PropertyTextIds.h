#pragma once

// String ids of the captions and descriptions of the pane "Eigenschaften", from 2200 on, apart from the
// ids of the menus and the database engine. Each caption is followed by its description.
namespace PropertyTextId {

constexpr int DatabaseCategory = 2201;
constexpr int DatabaseCategoryDescription = 2202;
constexpr int Name = 2203;
constexpr int NameDescription = 2204;
constexpr int Folder = 2205;
constexpr int FolderDescription = 2206;
constexpr int Size = 2207;
constexpr int SizeDescription = 2208;
constexpr int Schema = 2209;
constexpr int SchemaDescription = 2210;
constexpr int BaseDir = 2211;
constexpr int BaseDirDescription = 2212;
constexpr int DatabaseId = 2213;
constexpr int DatabaseIdDescription = 2214;

constexpr int EntryCategory = 2221;
constexpr int EntryCategoryDescription = 2222;
constexpr int Title = 2223;
constexpr int TitleDescription = 2224;
constexpr int Type = 2225;
constexpr int TypeDescription = 2226;
constexpr int ChangedAt = 2227;
constexpr int ChangedAtDescription = 2228;
constexpr int ChangedBy = 2229;
constexpr int ChangedByDescription = 2230;
constexpr int EntryId = 2231;
constexpr int EntryIdDescription = 2232;

} // namespace PropertyTextId
