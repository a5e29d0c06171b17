#pragma once
// Dictionary texts with LF line ends, one per language.
extern const char* const kTagDictionaryEnglish;
extern const char* const kTagDictionaryRussian;
