/* Makes, from the table of texts, the forms the programs store; run by
 * the build:
 *
 *     pack_texts HOST.cpp DOS.S
 *
 * HOST.cpp holds the texts as they are printed, each %c the bell
 * itself.  DOS.S holds them as PELTRAX.COM stores them for the short
 * printf (dos/printf_short.S): the same, but where a byte from 80h up
 * stands for the bytes that far, less 80h, into printf_texts, up to
 * their NUL.  Such a reference is one byte for a piece that several
 * texts share, stored once: at the end of a text that holds it whole,
 * or by itself.  Pieces are taken greedily, the one that saves the most
 * bytes first.  Every text that holds a piece is laid out first, so
 * that the pieces lie in the first 128 bytes. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "texts.h"

/* A reference costs some 35 instructions each time it is printed, so a
 * piece must save at least this many bytes. */
const int MIN_SAVING = 4;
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

static void pack()
{
	for (;;) {
		std::set<std::string> candidates;
		for (const Stored &t : block)
			for (size_t i = 0; i < t.kept; i++)
				for (size_t n = 1; i + n <= t.kept &&
						   plain(t.bytes, i + n - 1);
				     n++)
					if (n > 1)
						candidates.insert(
						    t.bytes.substr(i, n));
		int best = MIN_SAVING - 1;
		std::string pick;
		for (const std::string &c : candidates) {
			int n = saving(c);
			if (n > best) {
				best = n;
				pick = c;
			}
		}
		if (pick.empty())
			return;
		take(pick);
	}
}

/* The order of the stored block: first the strings that hold pieces,
 * the one whose last piece starts nearest its end first, which puts
 * the pieces as low as they can go; then the rest in the table's
 * order.  Gives each string's offset. */
static std::vector<size_t> lay_out(std::vector<size_t> &order)
{
	std::vector<size_t> last(block.size(), 0);
	for (const Piece &p : pieces)
		if (last[p.stored] == 0 || p.from_end < last[p.stored])
			last[p.stored] = p.from_end;
	for (size_t s = 0; s < block.size(); s++)
		if (last[s])
			order.push_back(s);
	std::stable_sort(order.begin(), order.end(),
			 [&](size_t a, size_t b) { return last[a] < last[b]; });
	for (size_t s = 0; s < block.size(); s++)
		if (!last[s])
			order.push_back(s);

	std::vector<size_t> offset(block.size());
	size_t at = 0;
	for (size_t s : order) {
		offset[s] = at;
		at += block[s].bytes.size() + 1;
	}
	for (const Piece &p : pieces)
		if (offset[p.stored] + block[p.stored].bytes.size() -
			p.from_end >=
		    REFERENCE)
			fail("the shared pieces do not fit in 128 bytes");
	return offset;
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
    "(app/pack_texts.cpp). */\n";

static void write_host(FILE *f)
{
	fprintf(f, "%s#include \"texts.h\"\n\n", HEADER);
	for (const Stored &t : block)
		if (t.name)
			fprintf(f, "const char %s[] = %s;\n", t.name,
				quoted(t.bytes).c_str());
}

static void write_dos(FILE *f)
{
	std::vector<size_t> order;
	std::vector<size_t> offset = lay_out(order);
	fprintf(f,
		"%s\n\t.section .rodata.texts, \"a\"\n"
		"\t.globl printf_texts\nprintf_texts:\n",
		HEADER);
	for (size_t s : order) {
		const Stored &t = block[s];
		if (t.name)
			fprintf(f, "\t.globl %s\n%s:\n", t.name, t.name);
		size_t from = 0;
		for (size_t i = 0; i <= t.bytes.size(); i++) {
			unsigned char c = i < t.bytes.size() ? t.bytes[i] : 0;
			if (c && c < REFERENCE)
				continue;
			if (i > from)
				fprintf(
				    f, "\t.ascii\t%s\n",
				    quoted(t.bytes.substr(from, i - from), true)
					.c_str());
			from = i + 1;
			if (!c)
				break;
			const Piece &p = pieces[c - REFERENCE];
			const Stored &at = block[p.stored];
			size_t o =
			    offset[p.stored] + at.bytes.size() - p.from_end;
			fprintf(f, "\t.byte\t0x%02zx\t/* %s */\n",
				REFERENCE + o,
				quoted(at.bytes.substr(at.bytes.size() -
						       p.from_end))
				    .c_str());
		}
		fprintf(f, "\t.byte\t0\n");
	}
	fprintf(f, "\n\t.section .note.GNU-stack, \"\", @progbits\n");
}

int main(int argc, char **argv)
{
#define PELTRAX_TABLE_ROW(name, text) {#name, text},
	static const struct {
		const char *name, *text;
	} table[] = {PELTRAX_TEXTS(PELTRAX_TABLE_ROW)};
#undef PELTRAX_TABLE_ROW

	if (argc != 3)
		fail("usage: pack_texts HOST.cpp DOS.S");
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
	FILE *host = fopen(argv[1], "w");
	if (!host)
		fail("cannot write the host texts");
	write_host(host);
	pack();
	FILE *dos = fopen(argv[2], "w");
	if (!dos)
		fail("cannot write the DOS texts");
	write_dos(dos);
	if (fclose(host) || fclose(dos))
		fail("cannot write the texts");
	return 0;
}
