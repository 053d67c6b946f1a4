#pragma once

// String ids of the descriptions the database engine gives its errors (CDbError), from 2000 on, apart
// from the ids of the user interface. A report shows them as they are, so the technical detail (pages,
// rows, tables, columns, versions) goes into the placeholders. The texts named Damaged... fill in the
// sentence of Damaged, those named Definition... that of DamagedDefinition.
namespace EngineTextId {

// The file itself.
constexpr int CannotOpenFile = 2001; // %1 path, %2 the system's reason
constexpr int FileTooShort = 2002;
constexpr int NotJet = 2003;
constexpr int Jet3 = 2004;
constexpr int NewerFormat = 2005; // %1 version byte
constexpr int WrongPassword = 2006;
constexpr int DatabaseNotOpen = 2007;
constexpr int CannotReadPage = 2008; // %1 page, %2 the system's reason

// "The database file is damaged: %1.", and what %1 says.
constexpr int Damaged = 2010;
constexpr int DamagedPageBeyondEnd = 2011; // %1 page
constexpr int DamagedNoSuchRow = 2012; // %1 row, %2 page
constexpr int DamagedRowOffset = 2013; // %1 row, %2 page
constexpr int DamagedRowMalformed = 2014; // %1 row, %2 page, %3 table
constexpr int DamagedTooManyRows = 2015; // %1 page
constexpr int DamagedLongValueHeader = 2016;
constexpr int DamagedInlineLongValue = 2017;
constexpr int DamagedLongValueFlags = 2018;
constexpr int DamagedLongValueBeyondFile = 2019;
constexpr int DamagedLongValueNoData = 2020;
constexpr int DamagedLongValueBeyondRow = 2021;
constexpr int DamagedChainEndsEarly = 2022;
constexpr int DamagedChainLoop = 2023;
constexpr int DamagedChainShortLink = 2024;
constexpr int DamagedCatalogColumns = 2025;
// "the definition of table %1 %2", and what %2 says.
constexpr int DamagedDefinition = 2030;
constexpr int DefinitionLoop = 2031;
constexpr int DefinitionNotOnDefinitionPage = 2032;
constexpr int DefinitionCutShort = 2033;
constexpr int DefinitionColumnNamesCutShort = 2034;
constexpr int DefinitionMissingUsageMap = 2035;
constexpr int DefinitionEmptyUsageMap = 2036;
constexpr int DefinitionPagesBeyondEnd = 2037;
constexpr int DefinitionUsageMapTooShort = 2038;
constexpr int DefinitionUsageMapOtherPage = 2039;
constexpr int DefinitionUsageMapUnknownKind = 2040;

// Tables, recordsets, statements and values.
constexpr int NoSuchTable = 2050; // %1 table
constexpr int ConnectionClosed = 2051;
constexpr int RecordsetClosed = 2052;
constexpr int NoSuchColumn = 2053; // %1 table, %2 column
constexpr int NoCurrentRow = 2054;
constexpr int NoSuchField = 2055; // %1 field
constexpr int NoSuchFieldNumber = 2056; // %1 number
constexpr int NegativeChunk = 2057;
constexpr int NoLongValue = 2058; // %1 field
constexpr int NotConvertibleToText = 2059;
constexpr int SyntaxError = 2060; // %1 statement
constexpr int NoTableName = 2061;
constexpr int InvalidLikePattern = 2062; // %1 pattern
constexpr int NotRegularFile = 2063; // the reason inside CannotOpenFile

} // namespace EngineTextId
