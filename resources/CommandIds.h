#pragma once

// Command ids of the program. The framework's standard commands keep their standard numbers; the
// program's own start at 32768. Menus, toolbars, accelerators and the command router all key on these.
namespace CommandId {

constexpr int ID_DB_OPEN = 144;
constexpr int ID_DB_CLOSE = 145;
constexpr int ID_DB_PRINT = 146;

constexpr int ID_CANCEL = 32768;
constexpr int ID_VIEW_ATTACHMENTS = 32771;
constexpr int ID_VIEW_CONTENTS = 32773;
constexpr int ID_VIEW_SEARCH = 32774;
constexpr int ID_VIEW_PROPERTIES = 32775;
constexpr int ID_VIEW_SAVE_LAYOUT = 32776;
constexpr int ID_ATTACHMENT_OPEN = 32779;
constexpr int ID_GO_UP = 32781;
constexpr int ID_EXPAND = 32783;
constexpr int ID_COLLAPSE = 32784;
constexpr int ID_VIEW_BANNER = 32785;
constexpr int ID_VIEW_TABS = 32786;
constexpr int ID_FILE_CLOSE_ALL = 32787;
constexpr int ID_GO_BACK = 32795;
constexpr int ID_GO_FORWARD = 32796;
constexpr int ID_HELP_WEB = 32797;
constexpr int ID_HELP_REPAIR = 32799;
constexpr int ID_TOOLS_OPTIONS = 32800;
constexpr int ID_REFRESH = 32801;
constexpr int ID_WORD_WRAP = 32802;
// Our own: the folder mapping of attachment paths from Windows.
constexpr int ID_ATTACHMENT_PATHMAP = 32803;
// Our own: the export of a database to HTML or Markdown.
constexpr int ID_FILE_EXPORT = 32804;
constexpr int ID_CUSTOMIZE = 35001;

constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_CLOSE = 57602;
constexpr int ID_FILE_PAGE_SETUP = 57605;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
constexpr int ID_FILE_MRU_FILE1 = 57616;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_FIND = 57636;
constexpr int ID_EDIT_REPEAT = 57640;
constexpr int ID_EDIT_SELECT_ALL = 57642;
constexpr int ID_WINDOW_NEW = 57648;
constexpr int ID_WINDOW_ARRANGE = 57649;
constexpr int ID_WINDOW_CASCADE = 57650;
constexpr int ID_WINDOW_TILE_HORZ = 57651;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_HELP_FINDER = 57667;
constexpr int ID_CONTEXT_HELP = 57669;
constexpr int ID_HELP = 57670;
constexpr int ID_DEFAULT_HELP = 57671;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;
constexpr int ID_VIEW_SMALLICON = 59408;
constexpr int ID_VIEW_LARGEICON = 59409;
constexpr int ID_VIEW_LIST = 59410;
constexpr int ID_VIEW_DETAILS = 59411;

} // namespace CommandId
