// The DIN syntax class of the program editors: keywords, directives, numbers, comments and
// quoted texts of DIN program lines.
#pragma once

#include "gw/gwtexteditor.h"

struct DinSyntaxWord
{
    const char* word;
    int value;
};
// The words the compiler takes (drivers/xlate/keywords.h) in upper and lower case; each table
// ends with a null word.
extern const DinSyntaxWord* const DinSyntaxDirectives;
extern const DinSyntaxWord* const DinSyntaxKeywords;

class DinSyntax : public GwSyntax
{
public:
    ~DinSyntax() override = default;
    GwSyntax* NewInstance() const override { return new DinSyntax; }
    const char* SyntaxName() const override { return "DinSyntax"; }
    int is_character_class(int c, int cls) const override;
    int is_directive(const char* text, int length) const override;
    int read_identifier(const char* text) const override;
    int NextToken(void* context, const char* line, int state, int pos, int* type, int* length) override;

    int ScanToken(const char* line, int pos, int* type, int* length);
    static int LookupWord(const DinSyntaxWord* table, const char* text, int length);
    int ReadKeyword(const char* text) const;
    int ScanString(const char* text, int* length) const;
    int ScanCharLiteral(const char* text) const;
    int ScanBlockComment(const char* text, int* length) const;
    int IsKeyword(const char* text, int length) const;
    static int DirectiveWordLength(const char* text);
};

// Makes sure the class is registered under "DinSyntax" (the registration is static; this keeps
// it in every program that creates an editor).
const GwSyntaxClassDescr* DinSyntaxRegister();
