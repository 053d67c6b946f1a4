#pragma once

// String ids of the export dialog and its messages, from 2400 on.
namespace ExportTextId {

constexpr int Title = 2401;
constexpr int Format = 2402;
constexpr int FormatHtml = 2403;
constexpr int FormatMarkdown = 2404;
constexpr int Folder = 2405;
constexpr int Browse = 2406;
constexpr int BrowseTitle = 2407;
constexpr int Scope = 2408;
constexpr int ScopeAll = 2409;
constexpr int ScopeCurrent = 2410;
constexpr int NoFolder = 2411;
constexpr int NotEmpty = 2412; // %1 folder
constexpr int Progress = 2413; // %1 done, %2 of, %3 title
constexpr int Done = 2414; // %1 files, %2 folder
constexpr int Failed = 2415; // %1 reason, %2 where
constexpr int Cancelled = 2416; // %1 folder

} // namespace ExportTextId
