#!/usr/bin/env bash
# Writes the relay fuzz target's seed corpus: one frame of each kind, both ways, in the encoding
# of src/relay/protocol/frames.cpp (a type byte, then little-endian fields). Run it again when
# that encoding changes; fuzz_relay_regressions fails on a seed that no longer decodes.
set -euo pipefail
out="$(dirname "$0")/corpus"
mkdir -p "$out"

u8() { printf "\\x$(printf %02x "$1")"; }
u16() { u8 $(($1 & 255)); u8 $(($1 >> 8 & 255)); }
u32() { u16 $(($1 & 65535)); u16 $(($1 >> 16 & 65535)); }
u64() { u32 $(($1 & 0xffffffff)); u32 $(($1 >> 32 & 0xffffffff)); }
code() { printf K7R4MX; }
payload() { printf 'game packet'; }

# Client to relay.
{ u8 1; u16 1; } >"$out/open"
{ u8 2; u16 1; code; u8 2; } >"$out/join"
{ u8 3; u16 1; code; u8 1; u64 0x1122334455667788; u64 42; } >"$out/resume"
{ u8 4; } >"$out/leave"
{ u8 5; u64 7; payload; } >"$out/data"
{ u8 6; } >"$out/dismiss"
# Relay to client.
{ u8 0x81; code; u64 0x1122334455667788; u64 0x0123456789abcdef; } >"$out/opened"
{ u8 0x82; u64 0x1122334455667788; u64 0x0123456789abcdef; } >"$out/joined"
{ u8 0x83; u64 17; } >"$out/resumed"
{ u8 0x84; u8 5; u32 60; u64 0x0123456789abcdef; } >"$out/refused"
{ u8 0x85; u8 3; u8 1; u8 2; } >"$out/presence"
{ u8 0x86; u16 47812; } >"$out/redirect"
{ u8 0x87; u64 7; u64 12; u8 2; payload; } >"$out/relay_data"
