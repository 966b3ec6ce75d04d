/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* Makes, from the table of texts, the forms the programs store; run by
 * the build:
 *
 *     pack_texts host OUT.cpp     the texts as the host build prints them
 *     pack_texts dos OUT.S        as PELTRAX.COM stores them
 *
 * In both each %c is the bell itself.  In PELTRAX.COM's form, for the
 * short printf (dos/printf_short.S), a byte from 80h up stands for the
 * bytes that far, less 80h, into printf_texts, up to their NUL: a piece
 * that several texts share is stored once, at the end of a text that
 * holds it whole or by itself, and the others refer to it.
 *
 * Which pieces: at each step the few that save the most bytes now are
 * each tried, followed by the greedy choice (the one that saves most)
 * to the end, and the one that ends in the fewest bytes is taken.  The
 * strings that hold pieces are laid out first, so that the pieces lie
 * in the first 128 bytes. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../app/texts.h"

/* The usage text starts with the version that the build gives, the
 * project's. */
constexpr bool starts_with(const char *s, const char *start)
{
	return !*start || (*s == *start && starts_with(s + 1, start + 1));
}
#define PELTRAX_LITERAL(name, text)                                            \
	[[maybe_unused]] constexpr const char name##_LITERAL[] = text;
PELTRAX_TEXTS(PELTRAX_LITERAL)
#undef PELTRAX_LITERAL
static_assert(starts_with(USAGE_TEXT_LITERAL, "PELTRAX V" PELTRAX_VERSION "\n"),
	      "app/texts.h's usage text does not name the project's version");

/* A reference costs some 35 instructions each time it is printed, so a
 * piece must save at least this many bytes. */
const int MIN_SAVING = 4;
/* How many choices are followed to the end at each step. */
const size_t TRIES = 16;
const unsigned char REFERENCE = 0x80;

/* One NUL-terminated string of the stored block: a text, or a piece
 * stored by itself.  In `bytes` a byte from 80h up is a reference, by
 * its piece's number; from `kept` on the bytes are pieces that others
 * refer to, and stay as they are. */
struct Stored {
	const char *name; /* null for a piece by itself */
	std::string bytes;
	size_t kept;
};

/* Where a piece lies: in which string, so many bytes before its NUL. */
struct Piece {
	size_t stored;
	size_t from_end;
};

static std::vector<Stored> block;
static std::vector<Piece> pieces;

static void fail(const char *why)
{
	fprintf(stderr, "pack_texts: %s\n", why);
	exit(1);
}

/* A byte that a piece can hold: plain text, not a reference and not
 * part of a conversion. */
static bool plain(const std::string &s, size_t i)
{
	unsigned char c = s[i];
	return c < REFERENCE && c != '%' && (i == 0 || s[i - 1] != '%');
}

static bool plain_run(const std::string &s, size_t at, size_t n)
{
	for (size_t i = at; i < at + n; i++)
		if (!plain(s, i))
			return false;
	return true;
}

/* The places where `piece` can be replaced by a reference in string
 * s, left to right, none overlapping, before `end`. */
static std::vector<size_t> places(size_t s, const std::string &piece,
				  size_t end)
{
	const std::string &b = block[s].bytes;
	std::vector<size_t> at;
	for (size_t i = 0; i + piece.size() <= end;) {
		if (b.compare(i, piece.size(), piece) == 0 &&
		    plain_run(b, i, piece.size())) {
			at.push_back(i);
			i += piece.size();
		} else {
			i++;
		}
	}
	return at;
}

/* Where a piece would lie if taken: at the end of a string whose kept
 * bytes end with it, else at the end of the first text whose bytes end
 * with it as plain text (which it then keeps), else by itself.  Gives
 * the string, or block.size() for a new one. */
static size_t home(const std::string &piece)
{
	size_t n = piece.size(), text = block.size();
	for (size_t s = 0; s < block.size(); s++) {
		const std::string &b = block[s].bytes;
		if (b.size() < n || b.compare(b.size() - n, n, piece) != 0)
			continue;
		if (b.size() - block[s].kept >= n)
			return s;
		if (text == block.size() && plain_run(b, b.size() - n, n))
			text = s;
	}
	return text;
}

/* The bytes before which string s can take references to a piece
 * whose home is h. */
static size_t free_end(size_t s, size_t h, size_t n)
{
	size_t end = block[s].kept;
	if (s == h && end > block[s].bytes.size() - n)
		end = block[s].bytes.size() - n;
	return end;
}

/* The bytes that taking `piece` saves. */
static int saving(const std::string &piece)
{
	size_t h = home(piece), n = piece.size();
	int refs = 0;
	for (size_t s = 0; s < block.size(); s++)
		refs += (int)places(s, piece, free_end(s, h, n)).size();
	int cost = h == block.size() ? (int)n + 1 : 0;
	return refs * ((int)n - 1) - cost;
}

static void take(const std::string &piece)
{
	size_t h = home(piece), n = piece.size();
	if (pieces.size() == REFERENCE)
		fail("too many pieces");
	const char ref = (char)(REFERENCE + pieces.size());

	for (size_t s = 0; s < block.size(); s++) {
		Stored &t = block[s];
		std::vector<size_t> at = places(s, piece, free_end(s, h, n));
		t.kept = free_end(s, h, n);
		for (size_t i = at.size(); i-- > 0;) {
			t.bytes.replace(at[i], n, 1, ref);
			t.kept -= n - 1;
		}
	}
	if (h == block.size())
		block.push_back(Stored{nullptr, piece, 0});
	pieces.push_back(Piece{h, n});
}

/* Every piece worth taking now, the one that saves most first; one
 * found only once in all the bytes saves nothing. */
static std::vector<std::string> candidates()
{
	std::map<std::string, int> found;
	for (const Stored &t : block)
		for (size_t i = 0; i < t.bytes.size(); i++)
			for (size_t n = 2;
			     plain(t.bytes, i) && i + n <= t.bytes.size() &&
			     plain(t.bytes, i + n - 1);
			     n++)
				found[t.bytes.substr(i, n)]++;
	std::vector<std::pair<int, std::string>> by_saving;
	for (const auto &f : found) {
		int n = f.second > 1 ? saving(f.first) : 0;
		if (n >= MIN_SAVING)
			by_saving.push_back({n, f.first});
	}
	std::stable_sort(by_saving.begin(), by_saving.end(),
			 [](auto &a, auto &b) { return a.first > b.first; });
	std::vector<std::string> v;
	for (auto &c : by_saving)
		v.push_back(c.second);
	return v;
}

/* The order of the stored block: first the strings that hold pieces,
 * the one whose last piece starts nearest its end first, which puts
 * the pieces as low as they can go; then the rest in the table's
 * order.  Gives each string's offset in `offset`, and whether every
 * piece lies in the first 128 bytes. */
static bool lay_out(std::vector<size_t> &order, std::vector<size_t> &offset)
{
	std::vector<size_t> last(block.size(), 0);
	for (const Piece &p : pieces)
		if (last[p.stored] == 0 || p.from_end < last[p.stored])
			last[p.stored] = p.from_end;
	order.clear();
	for (size_t s = 0; s < block.size(); s++)
		if (last[s])
			order.push_back(s);
	std::stable_sort(order.begin(), order.end(),
			 [&](size_t a, size_t b) { return last[a] < last[b]; });
	for (size_t s = 0; s < block.size(); s++)
		if (!last[s])
			order.push_back(s);

	offset.assign(block.size(), 0);
	size_t at = 0;
	for (size_t s : order) {
		offset[s] = at;
		at += block[s].bytes.size() + 1;
	}
	for (const Piece &p : pieces)
		if (offset[p.stored] + block[p.stored].bytes.size() -
			p.from_end >=
		    REFERENCE)
			return false;
	return true;
}

/* The bytes the block takes, or SIZE_MAX when its pieces do not fit. */
static size_t stored_size()
{
	std::vector<size_t> order, offset;
	if (!lay_out(order, offset))
		return SIZE_MAX;
	size_t n = 0;
	for (const Stored &t : block)
		n += t.bytes.size() + 1;
	return n;
}

/* The greedy choice, to the end. */
static void greedy()
{
	for (std::vector<std::string> c; !(c = candidates()).empty();)
		take(c[0]);
}

static void pack()
{
	for (std::vector<std::string> c; !(c = candidates()).empty();) {
		size_t best = SIZE_MAX;
		std::string pick;
		for (size_t i = 0; i < c.size() && i < TRIES; i++) {
			const std::vector<Stored> b = block;
			const std::vector<Piece> p = pieces;
			take(c[i]);
			greedy();
			if (stored_size() < best) {
				best = stored_size();
				pick = c[i];
			}
			block = b;
			pieces = p;
		}
		if (pick.empty())
			fail("the shared pieces do not fit in 128 bytes");
		take(pick);
	}
}

/* A string literal of s for C++ or, with `gas`, for the assembler,
 * which has no \a. */
static std::string quoted(const std::string &s, bool gas = false)
{
	std::string q = "\"";
	for (unsigned char c : s) {
		char buf[8];
		if (c == '\n')
			q += "\\n";
		else if (c == BELL && !gas)
			q += "\\a";
		else if (c == '"' || c == '\\')
			q += std::string("\\") + (char)c;
		else if (c >= ' ' && c < 0x7F)
			q += (char)c;
		else {
			snprintf(buf, sizeof buf, "\\%03o", c);
			q += buf;
		}
	}
	return q + "\"";
}

static const char HEADER[] =
    "/* Made by the build from the table in app/texts.h "
    "(tools/pack_texts.cpp). */\n";

static void write_host(FILE *f)
{
	fprintf(f, "%s#include \"texts.h\"\n\n", HEADER);
	for (const Stored &t : block)
		fprintf(f, "const char %s[] = %s;\n", t.name,
			quoted(t.bytes).c_str());
}

/* One string of the block: its runs of text, and each reference with
 * the piece it stands for in a comment. */
static void write_stored(FILE *f, const Stored &t,
			 const std::vector<size_t> &offset)
{
	if (t.name)
		fprintf(f, "\t.globl %s\n%s:\n", t.name, t.name);
	size_t from = 0;
	for (size_t i = 0; i <= t.bytes.size(); i++) {
		unsigned char c = i < t.bytes.size() ? t.bytes[i] : 0;
		if (c && c < REFERENCE)
			continue;
		if (i > from)
			fprintf(f, "\t.ascii\t%s\n",
				quoted(t.bytes.substr(from, i - from), true)
				    .c_str());
		from = i + 1;
		if (!c)
			break;
		const Piece &p = pieces[c - REFERENCE];
		const std::string &in = block[p.stored].bytes;
		size_t at = in.size() - p.from_end;
		fprintf(f, "\t.byte\t0x%02zx\t/* %s */\n",
			REFERENCE + offset[p.stored] + at,
			quoted(in.substr(at)).c_str());
	}
	fprintf(f, "\t.byte\t0\n");
}

static void write_dos(FILE *f)
{
	std::vector<size_t> order, offset;
	pack();
	lay_out(order, offset);
	fprintf(f, "%s\n\t.section .rodata.texts, \"a\"\n", HEADER);
	fprintf(f, "\t.globl printf_texts\nprintf_texts:\n");
	for (size_t s : order)
		write_stored(f, block[s], offset);
	fprintf(f, "\n\t.section .note.GNU-stack, \"\", @progbits\n");
}

int main(int argc, char **argv)
{
#define PELTRAX_TABLE_ROW(name, text) {#name, text},
	static const struct {
		const char *name, *text;
	} table[] = {PELTRAX_TEXTS(PELTRAX_TABLE_ROW)};
#undef PELTRAX_TABLE_ROW

	bool host = argc == 3 && strcmp(argv[1], "host") == 0;
	if (argc != 3 || (!host && strcmp(argv[1], "dos") != 0))
		fail("usage: pack_texts host|dos OUT");
	for (const auto &row : table) {
		std::string s;
		for (const char *p = row.text; *p; p++) {
			if ((unsigned char)*p >= REFERENCE)
				fail("a text holds a byte from 80h up");
			if (p[0] == '%' && p[1] == 'c')
				s += BELL, p++;
			else
				s += *p;
		}
		block.push_back(Stored{row.name, s, s.size()});
	}
	FILE *f = fopen(argv[2], "w");
	if (!f)
		fail("cannot write the texts");
	if (host)
		write_host(f);
	else
		write_dos(f);
	if (fclose(f))
		fail("cannot write the texts");
	return 0;
}
