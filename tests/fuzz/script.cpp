/* SPDX-FileCopyrightText: Copyright (c) 2026 The PELTRAX developers */
/* SPDX-License-Identifier: MIT */
/* The scripts that set up the workstation and ask the shell: read from
 * a fuzz target's input, written by the seeds' generator, done through
 * the model's own entries. */
#include <algorithm>
#include <cstring>

#include "fuzz.h"

namespace
{

/* Each letter's operand bytes, and whether a text follows them. */
struct Form {
	char letter;
	int bytes;
	bool text;
};
const Form FORMS[] = {
    {'S', 3, false}, {'F', 2, false}, {'V', 1, false}, {'R', 2, true},
    {'I', 3, true},  {'C', 1, true},  {'M', 1, true},  {'L', 1, false},
    {'A', 0, true},  {'D', 1, false}, {'X', 0, false},
};

const Form *form(char letter)
{
	for (const Form &f : FORMS)
		if (f.letter == letter)
			return &f;
	return 0;
}

} // namespace

Script read_script(const uint8_t *data, size_t size)
{
	Script s;
	size_t i = 0;

	while (i < size) {
		char letter = (char)data[i++];
		if (letter == '|') {
			s.rest.assign((const char *)data + i, size - i);
			break;
		}
		const Form *f = form(letter);
		if (!f)
			continue;
		if (size - i < (size_t)f->bytes)
			break;
		Op op{letter, 0, 0, 0, ""};
		uint8_t *operand[] = {&op.a, &op.b, &op.c};
		for (int k = 0; k < f->bytes; k++)
			*operand[k] = data[i++];
		if (f->text) {
			size_t n = strnlen((const char *)data + i, size - i);
			op.text.assign((const char *)data + i,
				       std::min(n, SCRIPT_TEXT_MAX));
			i += n + (i + n < size);
		}
		s.ops.push_back(op);
	}
	return s;
}

std::string write_script(const std::vector<Op> &ops)
{
	std::string s;
	for (const Op &op : ops) {
		const Form *f = form(op.letter);
		const uint8_t operand[] = {op.a, op.b, op.c};
		s += op.letter;
		for (int k = 0; k < f->bytes; k++)
			s += (char)operand[k];
		if (f->text)
			s += op.text + '\0';
	}
	return s;
}

/* The registers a request goes in with: those it names from the op,
 * the others each with a value of its own, so that a change shows. */
Registers op_registers(const Op &op)
{
	Registers r = {};
	r.bx = 0xB7B8;
	r.cx = 0xC1C2;
	r.dx = 0xD1D2;
	r.si = 0x5152;
	r.di = 0xD3D4;
	r.carry = true;
	if (op.letter == 'V') {
		r.ax = VERSION_REQUEST;
		r.bx = op.a;
	} else if (op.letter == 'R') {
		r.ah = DRIVE_ROOT_REQUEST;
		r.al = op.a;
		r.bl = op.b;
	} else if (op.letter == 'I') {
		r.ah = op.a;
		r.al = op.b;
		r.bl = op.c;
	}
	return r;
}

OpResult apply(const Op &op)
{
	OpResult r = {};
	const char *text = op.text.c_str();

	r.in = r.out = op_registers(op);
	switch (op.letter) {
	case 'S':
		sim_set_shell(op.a & 1, op.b, op.c);
		break;
	case 'F':
		sim_force_next(op.a & 1, op.b);
		break;
	case 'V': /* as the host program asks, with no path */
		r.answered = sim_logged_int21(r.out, 0);
		break;
	case 'R':
	case 'I':
		r.answered = sim_logged_int21(r.out, text);
		break;
	case 'C':
		r.cd = sim_change_directory(op.a, text);
		break;
	case 'M':
		r.changed = sim_map_drive(op.a, text);
		break;
	case 'L':
		r.changed = sim_set_local(op.a);
		break;
	case 'A':
		r.changed = sim_add_directory(text);
		break;
	case 'D':
		r.changed = sim_set_default_drive(op.a);
		break;
	case 'X':
		sim_clear_log();
		break;
	}
	return r;
}
