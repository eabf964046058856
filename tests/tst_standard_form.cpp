// The standard form of a listing: what "Copy as Standard C++" puts on the
// clipboard. Each rule on small programs (every case once with LF and once
// with CR LF line ends), then the properties that must hold on the real
// listings and exercises; and the lexer it shares with the build, on its
// own and as the build reads a listing through it.
#include "content/exercises.h"
#include "content/topics.h"
#include "run/cpp_lexer.h"
#include "run/listing_traits.h"
#include "run/standard_form.h"

#include <QtTest>

namespace {

// Every listing and exercise as the program shows it, named for messages.
QList<QPair<QString, QString>> shownPrograms()
{
    QList<QPair<QString, QString>> all;
    for (const Topic &t : topics())
        for (const TopicPage &p : t.pages)
            all.append({QString::fromLatin1(p.caption), listingText(p.listing)});
    for (const auto &ex : exercises::exercisePages())
        all.append({QString::fromLatin1(ex.caption), QString::fromLatin1(ex.listing)});
    return all;
}

} // namespace

// Qt Test object whose private slots each run as one test; a slot named with the suffix _data
// fills the table of rows that the slot of the same name without it is run once for.
class StandardForm : public QObject
{
    Q_OBJECT
private slots:
    // Builds the rows for rules(): a source listing and the exact text its standard form must be.
    void rules_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");

        // Plain byte literals, so each case reads as the listing would be typed; they become
        // QStrings only when the rows are added.
        struct Case {
            const char *name, *source, *expected;
        };
        // Each expected text is the whole standard form, so any stray change anywhere in a case
        // fails it, not just the lines the case is named for.
        const Case cases[] = {
            {"old listing, no blank before <",
             "// counts\n\n#include<iostream.h>\n\nvoid main()\n{\n\tcout << 1 << endl;\n}\n",
             "// counts\n\n#include<iostream>\nusing namespace std;\n\nint main()\n{\n\tcout << 1 << endl;\n}\n"},
            {"old listing, blanks kept",
             "#include   <iostream.h>\t// streams\nvoid  main ( void )\n{\n}\n",
             "#include   <iostream>\t// streams\nusing namespace std;\nint  main ( void )\n{\n}\n"},
            // The using line goes after the last #include, whatever that includes.
            {"using after the last include",
             "#include <fstream.h>\n#include <iostream.h>\n#include <math.h>\n\nvoid main()\n{\n}\n",
             "#include <fstream>\n#include <iostream>\n#include <math.h>\nusing namespace std;\n\nint main()\n{\n}\n"},
            {"include right before main",
             "#include <iostream.h>\nvoid main()\n{\n}\n",
             "#include <iostream>\nusing namespace std;\nint main()\n{\n}\n"},
            {"using of its own kept, none added",
             "#include <fstream.h>\n#include <string>\nusing namespace std;\nvoid main()\n{\n}\n",
             "#include <fstream>\n#include <string>\nusing namespace std;\nint main()\n{\n}\n"},
            {"standard headers: only main changes",
             "#include <iostream>\n#include<string>\nusing namespace std;\n\nvoid main()\n{\n\tstring s;\n}\n",
             "#include <iostream>\n#include<string>\nusing namespace std;\n\nint main()\n{\n\tstring s;\n}\n"},
            // A function that returns nothing keeps its bare return; main's
            // returns give 0, however deep they sit.
            {"return only inside main",
             "void Write()\n{\n\tif (bad)\n\t{\n\t\treturn;\n\t}\n}\n\nvoid main()\n{\n\tif (n < 0)\n\t\treturn;"
             "\t\t// leave\n\twhile (x)\n\t{\n\t\tif (y) { return ; }\n\t}\n\treturn n;\n}\n\nvoid After() { return; }\n",
             "void Write()\n{\n\tif (bad)\n\t{\n\t\treturn;\n\t}\n}\n\nint main()\n{\n\tif (n < 0)\n\t\treturn 0;"
             "\t\t// leave\n\twhile (x)\n\t{\n\t\tif (y) { return 0 ; }\n\t}\n\treturn n;\n}\n\nvoid After() { return; }\n"},
            {"lambdas and local classes inside main",
             "void main()\n{\n\tauto f = [](int a) { if (a) return; };\n\tauto g = [] { return; };\n"
             "\tstruct S { void m() const { return; } };\n\tfor (;;) { return; }\n}\n",
             "int main()\n{\n\tauto f = [](int a) { if (a) return; };\n\tauto g = [] { return; };\n"
             "\tstruct S { void m() const { return; } };\n\tfor (;;) { return 0; }\n}\n"},
            {"comments and literals untouched",
             "/* void main() with #include <iostream.h>\n#include <iostream.h>\n*/\n"
             "// void main() { return; }\n#include <iostream.h> /* two\nlines */\n"
             "void main()\n{\n\tcout << \"void main() { return; }\" << '\\'' << \"\\\"return;\";\n"
             "\tcout << R\"x(\"; return; )\" void main()\n)x\";\n\tchar q = '\"'; int big = 1'000; // return;\n}\n",
             "/* void main() with #include <iostream.h>\n#include <iostream.h>\n*/\n"
             "// void main() { return; }\n#include <iostream> /* two\nlines */\nusing namespace std;\n"
             "int main()\n{\n\tcout << \"void main() { return; }\" << '\\'' << \"\\\"return;\";\n"
             "\tcout << R\"x(\"; return; )\" void main()\n)x\";\n\tchar q = '\"'; int big = 1'000; // return;\n}\n"},
            // A comment that is never closed hides the rest of the program.
            {"unterminated comment",
             "/* area\n   of a rectangle //\n\n#include<iostream.h>\nvoid main()\n{\n}\n",
             "/* area\n   of a rectangle //\n\n#include<iostream.h>\nvoid main()\n{\n}\n"},
            {"other headers and names untouched",
             "#include <string.h>\n#include \"iostream.h\"\n#include <iostream.hpp>\nvoid mainly()\n{\n\treturn;\n}\n"
             "struct T { void main() { return; } };\nvoid T::main() { return; }\n",
             "#include <string.h>\n#include \"iostream.h\"\n#include <iostream.hpp>\nvoid mainly()\n{\n\treturn;\n}\n"
             "struct T { void main() { return; } };\nvoid T::main() { return; }\n"},
            {"main only declared first",
             "#include<iostream.h>\nvoid main();\nvoid f() { return; }\nvoid main() { f(); return; }\n",
             "#include<iostream>\nusing namespace std;\nint main();\nvoid f() { return; }\nint main() { f(); return 0; }\n"},
            {"include is the last line", "void main() {}\n#include <iostream.h>",
             "int main() {}\n#include <iostream>\nusing namespace std;"},
            {"standard program, no using", "#include <iostream>\n\nint main()\n{\n\tstd::cout << \"hi\\n\";\n}\n",
             "#include <iostream>\n\nint main()\n{\n\tstd::cout << \"hi\\n\";\n}\n"},
            {"empty", "", ""},
            // What learners type reaches the conversion too.
            {"last include inside #ifdef",
             "#include <iostream.h>\n#ifdef EXTRA\n#include <fstream.h>\n#endif\n\nvoid main()\n{\n}\n",
             "#include <iostream>\n#ifdef EXTRA\n#include <fstream>\n#endif\nusing namespace std;\n\nint main()\n{\n}\n"},
            {"last include inside nested #if 0",
             "#include <iostream.h>\n#if 0\n#if 1\n#include <string>\n#endif\n#else\n#endif\nvoid main() {}\n",
             "#include <iostream>\n#if 0\n#if 1\n#include <string>\n#endif\n#else\n#endif\nusing namespace std;\n"
             "int main() {}\n"},
            {"include after main",
             "#include <iostream.h>\n\nvoid main()\n{\n}\n#include <fstream.h>\n",
             "#include <iostream>\nusing namespace std;\n\nint main()\n{\n}\n#include <fstream>\n"},
            {"using inside a function is not the program's own",
             "#include <iostream.h>\nvoid Show()\n{\n\tusing namespace std;\n}\nvoid main()\n{\n}\n",
             "#include <iostream>\nusing namespace std;\nvoid Show()\n{\n\tusing namespace std;\n}\nint main()\n{\n}\n"},
            {"comment before the header",
             "#include /*note*/ <iostream.h>\n#/**/include\t<fstream.h>\nvoid main()\n{\n}\n",
             "#include /*note*/ <iostream>\n#/**/include\t<fstream>\nusing namespace std;\nint main()\n{\n}\n"},
            {"byte-order mark", "\xEF\xBB\xBF#include <iostream.h>\nvoid main()\n{\n}\n",
             "\xEF\xBB\xBF#include <iostream>\nusing namespace std;\nint main()\n{\n}\n"},
            // A backslash at a line's end joins the lines: the words it
            // splits are still words, and every line stays where it was.
            {"line continuations in code",
             "#include <iostream.h>\nvo\\\nid \\\nmain()\n{\n\tif (x) ret\\\nurn;\n\treturn\\\n;\n}\n",
             "#include <iostream>\nusing namespace std;\nin\\\nt \\\nmain()\n{\n\tif (x) ret\\\nurn 0;\n\treturn 0\\\n;\n}\n"},
            {"line continuation in a // comment",
             "#include <iostream.h> // old \\\n#include <fstream.h> void main() { return; }\nvoid main()\n{\n}\n",
             "#include <iostream> // old \\\n#include <fstream.h> void main() { return; }\nusing namespace std;\n"
             "int main()\n{\n}\n"},
            {"voidmain is one word", "void\\\nmain() { return; }\n", "void\\\nmain() { return; }\n"},
            {"returns of lambdas and local classes in main",
             "void main()\n{\n\tauto f = [](int a) -> void { if (a) return; };\n\tauto g = [&]() constexpr { return; };\n"
             "\tstruct S {\n\t\tS() : v{0} { return; }\n\t\tvoid m() const & { return; }\n"
             "\t\tauto n() -> void { return; }\n\t\tint v;\n\t};\n\treturn;\n}\n",
             "int main()\n{\n\tauto f = [](int a) -> void { if (a) return; };\n\tauto g = [&]() constexpr { return; };\n"
             "\tstruct S {\n\t\tS() : v{0} { return; }\n\t\tvoid m() const & { return; }\n"
             "\t\tauto n() -> void { return; }\n\t\tint v;\n\t};\n\treturn 0;\n}\n"},
            {"if constexpr and attributed blocks are main's",
             "void main()\n{\n\tif constexpr (sizeof(int) > 2) { return; }\n\tif (x) [[likely]] { return; }\n"
             "\telse [[unlikely]] { return; }\n\t[[likely]] { return; }\n\tint a[2] = {1, 2};\n"
             "\tif (a[0]) { return; }\n}\n",
             "int main()\n{\n\tif constexpr (sizeof(int) > 2) { return 0; }\n\tif (x) [[likely]] { return 0; }\n"
             "\telse [[unlikely]] { return 0; }\n\t[[likely]] { return 0; }\n\tint a[2] = {1, 2};\n"
             "\tif (a[0]) { return 0; }\n}\n"},
        };
        // Every case yields two rows, one with LF line ends and one with CR LF, named by suffixing
        // the case name.
        for (const Case &c : cases) {
            // Decoded as UTF-8, so the byte-order-mark case and the non-ASCII bytes reach
            // standardForm as characters, not as Latin-1 bytes.
            const QString source = QString::fromUtf8(c.source), expected = QString::fromUtf8(c.expected);
            QTest::addRow("%s, LF", c.name) << source << expected;
            // replace() changes its QString in place, hence the copies of the const source and
            // expected; every "\n" becomes "\r\n", so "a\nb" turns into "a\r\nb", and a backslash
            // continuation becomes a backslash followed by CR LF.
            QTest::addRow("%s, CR LF", c.name) << QString(source).replace(u'\n', QStringLiteral("\r\n"))
                                               << QString(expected).replace(u'\n', QStringLiteral("\r\n"));
        }
    }

    // Checks the expected text and that the conversion is a fixed point: converting the result
    // again must change nothing, so no second using line is added and no "return 0;" is touched.
    void rules()
    {
        QFETCH(QString, source);
        QFETCH(QString, expected);
        const QString once = run::standardForm(source);
        QCOMPARE(once, expected);
        QCOMPARE(run::standardForm(once), once);
    }

    // On every listing and exercise: the standard form differs from the
    // shown text only in the lines the rules name, plus at most the one
    // added using line; it is a fixed point.
    void onlyTheNamedLinesChange()
    {
        // usingAdded counts programs that gained a line; returnsInMain counts changed lines that
        // held a bare return.
        int usingAdded = 0, returnsInMain = 0;
        for (const auto &[name, shown] : shownPrograms()) {
            const QString standard = run::standardForm(shown);
            QCOMPARE(run::standardForm(standard), standard);
            // Every CR in the standard form must be part of a CR LF pair, so any inserted line
            // must carry the same line end as the listing.
            QCOMPARE(standard.count(u'\r'), standard.count(QStringLiteral("\r\n")));

            // Lines are matched by index after splitting at CR LF; only an added using line may
            // shift them, and it is removed below before the pairwise comparison.
            QStringList before = shown.split(QStringLiteral("\r\n"));
            QStringList after = standard.split(QStringLiteral("\r\n"));
            // One extra line must be the added using line; indexOf takes its first occurrence. For
            // before = ["#include <iostream.h>", "", "void main()"] and after = ["#include
            // <iostream>", "using namespace std;", "", "int main()"], added is 1.
            if (after.size() == before.size() + 1) {
                const qsizetype added = after.indexOf(QStringLiteral("using namespace std;"));
                // The line just above the insertion point must be an #include in the shown text,
                // and no #include may follow it there, so the using line sits after the last
                // include.
                QVERIFY2(added > 0 && before.at(added - 1).startsWith(QStringLiteral("#include")), qPrintable(name));
                QVERIFY2(!before.mid(added).join(u'\n').contains(QStringLiteral("#include")), qPrintable(name));
                // Dropping the added line realigns after with before, index for index.
                after.removeAt(added);
                ++usingAdded;
            }
            // Any other difference in line count fails here, before the line-by-line check.
            QCOMPARE(after.size(), before.size());
            for (qsizetype i = 0; i < before.size(); ++i) {
                if (before[i] == after[i])
                    continue;
                // The expected line is the shown one with only the rewrites the rules allow.
                // "#include <fstream.h>" becomes "#include <fstream>"; "#include <math.h>" stays
                // unchanged, so any change to it fails. "void main()" is matched only as the whole
                // line. The ++returnsInMain runs only when the line contains "return;", because &&
                // short-circuits, and a pre-incremented non-negative counter is never zero, so the
                // condition stays true.
                QString expected = before[i];
                if (expected.startsWith(QStringLiteral("#include")))
                    expected.replace(QStringLiteral("stream.h>"), QStringLiteral("stream>"));
                else if (expected == QStringLiteral("void main()"))
                    expected = QStringLiteral("int main()");
                else if (expected.contains(QStringLiteral("return;")) && ++returnsInMain)
                    expected.replace(QStringLiteral("return;"), QStringLiteral("return 0;"));
                // The failure message names the program, the 1-based line, and the old and new
                // text, in brackets so that trailing blanks show.
                QVERIFY2(after[i] == expected, qPrintable(QStringLiteral("%1, line %2: [%3] became [%4]")
                                                              .arg(name)
                                                              .arg(i + 1)
                                                              .arg(before[i], after[i])));
            }
        }
        // The 24 old-style listings and exercises 4 and 5; the bare returns
        // of main in While 6, Strings 6, Strings 7, Integers 2, Arrays 2 and
        // Files 1 (twice), and not the one of Files 2's WriteRecords.
        QCOMPARE(usingAdded, 24 + 2);
        // This counts changed lines, not returns: a line with two bare returns would count once.
        QCOMPARE(returnsInMain, 7);
    }

    // The lexer that standard_form and the build recipe share: each case
    // is a text and its tokens, blanks left out, line ends as "NL".
    void lexer_data()
    {
        // Expected tokens are one string in lexer()'s notation, each token joined to the next by a
        // single space; blanks and their lengths are not written.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("tokens");
        struct Case {
            const char *name, *source, *tokens;
        };
        // Each case aims at one boundary between token kinds; for example, a digit separator must
        // not open a character literal.
        const Case cases[] = {
            {"digit separators", "int big = 1'000'000;", "id(int) id(big) p(=) num(1'000'000) p(;)"},
            {"a separator is no quote", "f(1'0, 'a');", "id(f) p(() num(1'0) p(,) chr('a') p()) p(;)"},
            {"numbers", "0x1F'FFu .5e-3f 1e+10 0x1p-2 a.b", "num(0x1F'FFu) num(.5e-3f) num(1e+10) num(0x1p-2) id(a) p(.) id(b)"},
            {"escapes", "\"a\\\"b\" '\\'' '\\\\' \"c\\\\\"",
             "str(\"a\\\"b\") chr('\\'') chr('\\\\') str(\"c\\\\\")"},
            {"quotes inside literals", "'\"' \"'\"", "chr('\"') str(\"'\")"},
            {"raw string with quotes and comment marks", "R\"x(a \"q\" )\" // no)x\" b",
             "str(R\"x(a \"q\" )\" // no)x\") id(b)"},
            {"raw string over lines", "R\"(one\ntwo)\";", "str(R\"(one\ntwo)\") p(;)"},
            {"raw string never closed", "R\"x(abc)\" d", "str(R\"x(abc)\" d)"},
            {"prefixes", "u8\"a\" L'b' U\"c\" uR\"(d)\" LR\"--(e)--\"",
             "str(u8\"a\") chr(L'b') str(U\"c\") str(uR\"(d)\") str(LR\"--(e)--\")"},
            {"suffixes", "\"abc\"s '\\n'_c 12_km", "str(\"abc\"s) chr('\\n'_c) num(12_km)"},
            {"words that only look like prefixes", "R (x) u8 z LR", "id(R) p(() id(x) p()) id(u8) id(z) id(LR)"},
            {"a literal left open ends at the line end", "\"abc\nint 'x\ny", "str(\"abc) NL id(int) chr('x) NL id(y)"},
            {"comments", "a// b \"c\n/* d\n e */f", "id(a) line(// b \"c) NL block(/* d\n e */) id(f)"},
            {"a block comment never closed", "x /* a\nb", "id(x) block(/* a\nb)"},
            {"division is no comment", "a / b /= c", "id(a) p(/) id(b) p(/) p(=) id(c)"},
            {"words beyond ASCII", "gr\xC3\xB6\xC3\x9F" "e = 1;", "id(gr\xC3\xB6\xC3\x9F" "e) p(=) num(1) p(;)"},
            {"CR LF", "a\r\nb", "id(a) NL id(b)"},
        };
        // No CR LF copies are made here; the last case covers CR LF as a single Newline token.
        for (const Case &c : cases)
            QTest::addRow("%s", c.name) << QString::fromUtf8(c.source) << QString::fromUtf8(c.tokens);
    }

    void lexer()
    {
        QFETCH(QString, source);
        QFETCH(QString, tokens);
        QStringList seen;
        qsizetype covered = 0;
        // The loop has no increment step; i moves only to the end of the token just read.
        for (qsizetype i = 0; i < source.size();) {
            const run::lex::Token t = run::lex::next(source, i);
            // Each token must start exactly where it was asked for and be non-empty; a zero-length
            // token would leave i in place, and the loop would never end.
            QVERIFY(t.at == i && t.length > 0);
            const QString text = source.mid(t.at, t.length);
            switch (t.kind) {
            // Blank tokens are dropped from the list, so the spaces in the expected strings are
            // only separators.
            case run::lex::Kind::Blank: break;
            case run::lex::Kind::Newline: seen << QStringLiteral("NL"); break;
            case run::lex::Kind::LineComment: seen << QStringLiteral("line(%1)").arg(text); break;
            case run::lex::Kind::BlockComment: seen << QStringLiteral("block(%1)").arg(text); break;
            case run::lex::Kind::String: seen << QStringLiteral("str(%1)").arg(text); break;
            case run::lex::Kind::Char: seen << QStringLiteral("chr(%1)").arg(text); break;
            case run::lex::Kind::Number: seen << QStringLiteral("num(%1)").arg(text); break;
            case run::lex::Kind::Identifier: seen << QStringLiteral("id(%1)").arg(text); break;
            case run::lex::Kind::Punct: seen << QStringLiteral("p(%1)").arg(text); break;
            }
            // The summed lengths must equal the text's size at the end; with each token starting
            // at i, this means the tokens cover the text, a last token running past it would also
            // fail.
            covered += t.length;
            i = t.end();
        }
        QCOMPARE(covered, source.size());
        // For example, "a / b /= c" must give "id(a) p(/) id(b) p(/) p(=) id(c)": "/=" is read as
        // two tokens.
        QCOMPARE(seen.join(u' '), tokens);
    }

    // What the build reads of a listing, through the same lexer: a comment,
    // a literal or a raw string hides what looks like code in it, and a
    // digit separator opens no character literal.
    void listingTraits_data()
    {
        // One row per listing, with the three facts inspectListing reports: whether main is
        // declared void, whether old-style headers are used, and the headers it names first.
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("voidMain");
        QTest::addColumn<bool>("legacyHeaders");
        QTest::addColumn<QStringList>("leadingHeaders");
        // In these rows, leadingHeaders holds the names between the angle brackets, without the
        // brackets.
        const QStringList stream = {QStringLiteral("iostream.h")};
        QTest::newRow("old listing") << "#include <iostream.h>\nvoid main()\n{\n}\n" << true << true << stream;
        // If the ' in 1'000 opened a character literal, everything after it would be hidden, and
        // voidMain would come out false.
        QTest::newRow("void main after a digit separator")
            << "#include <iostream>\nint big = 1'000; void main() {}\n" << true << false
            << QStringList{QStringLiteral("iostream")};
        // Text inside the raw string, even across lines, is not code; only the int main() after it
        // counts.
        QTest::newRow("void main in a raw string")
            << "#include <string>\nconst char *s = R\"(\nvoid main()\n)\";\nint main() {}\n" << false << false
            << QStringList{QStringLiteral("string")};
        // An include inside a raw string is neither a legacy header nor a leading one.
        QTest::newRow("include in a raw string")
            << "const char *s = R\"x(\n#include <iostream.h>\n)x\";\nint main() {}\n" << false << false
            << QStringList();
        QTest::newRow("void main in comments and literals")
            << "/* void main() */\n// void main()\nconst char *s = \"void main()\";\nint main() {}\n" << false
            << false << QStringList();
        // A block comment before the includes and a line comment after one do not end the run of
        // leading headers; both are listed, in order.
        QTest::newRow("headers after a comment")
            << "/* counts */\n#include <iostream.h> // streams\n#include <math.h>\nvoid main(void) {}\n" << true << true
            << QStringList{QStringLiteral("iostream.h"), QStringLiteral("math.h")};
        // A quoted old-style header sets legacyHeaders but does not appear in leadingHeaders.
        QTest::newRow("old header in quotes") << "#include \"iostream.h\"\nint main() {}\n" << false << true
                                              << QStringList();
    }

    // QTEST compares each field with the column of the same name in the current row.
    void listingTraits()
    {
        QFETCH(QString, source);
        const run::ListingTraits t = run::inspectListing(source);
        QTEST(t.voidMain, "voidMain");
        QTEST(t.legacyHeaders, "legacyHeaders");
        QTEST(t.leadingHeaders, "leadingHeaders");
    }

    // Exercise 3's comment is never closed: what a compiler sees of it is
    // one comment, and its standard form is the text as shown.
    void exerciseThreeStaysAsShown()
    {
        // The third entry of exercisePages(), which the test takes to be exercise 3; its text has
        // to pass through unchanged, since the whole program is inside the unclosed comment.
        const QString shown = QString::fromLatin1(exercises::exercisePages().at(2).listing);
        QCOMPARE(run::standardForm(shown), shown);
    }
};

// This main creates no application object, so none of these tests can rely on widgets.
QTEST_APPLESS_MAIN(StandardForm)
#include "tst_standard_form.moc"
