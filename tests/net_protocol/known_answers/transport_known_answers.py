#!/usr/bin/env python3
"""Known answers for the game connection's key schedule and frame cipher, computed without the
client's code: X25519 and SipHash written here from RFC 7748 and the SipHash paper, every BLAKE3
value from the b3sum tool (--keyed, --derive-key, --length). Run it and paste what it prints into
tests/net_protocol/transport_known_answer_test.cpp.

    python3 tests/net_protocol/known_answers/transport_known_answers.py
"""
import os
import subprocess
import tempfile

# Protocol constants, shared with the server (the same bytes as the client's transport constants).
STREAM_LABEL = b"zo.stream.v2"
MAC_LABEL = b"zo.tag.v2"
SCHEDULE_CONTEXT = "VardoZo 2024-01-01 Tessarel channel v2: session key schedule."
DIRECTION_LABELS = [b"c2s.enc", b"c2s.mac", b"s2c.enc", b"s2c.mac"]
HELLO_HEAD = b"QVX2" + (2).to_bytes(2, "little") + (0).to_bytes(2, "little")

# ---- X25519, RFC 7748 section 5 ----
P = 2**255 - 19
A24 = 121665


def x25519(scalar: bytes, u: bytes) -> bytes:
    k = bytearray(scalar)
    k[0] &= 248
    k[31] &= 127
    k[31] |= 64
    k = int.from_bytes(k, "little")
    ub = bytearray(u)
    ub[31] &= 127
    x1 = int.from_bytes(ub, "little") % P
    x2, z2, x3, z3, swap = 1, 0, x1, 1, 0
    for t in reversed(range(255)):
        kt = (k >> t) & 1
        swap ^= kt
        if swap:
            x2, x3, z2, z3 = x3, x2, z3, z2
        swap = kt
        a = (x2 + z2) % P
        aa = a * a % P
        b = (x2 - z2) % P
        bb = b * b % P
        e = (aa - bb) % P
        c = (x3 + z3) % P
        d = (x3 - z3) % P
        da = d * a % P
        cb = c * b % P
        x3 = (da + cb) ** 2 % P
        z3 = x1 * (da - cb) ** 2 % P
        x2 = aa * bb % P
        z2 = e * (aa + A24 * e) % P
    if swap:
        x2, x3, z2, z3 = x3, x2, z3, z2
    return (x2 * pow(z2, P - 2, P) % P).to_bytes(32, "little")


# ---- SipHash-c-d, from the paper ----
M64 = (1 << 64) - 1


def rotl(x, b):
    return ((x << b) | (x >> (64 - b))) & M64


def sipround(v):
    v0, v1, v2, v3 = v
    v0 = (v0 + v1) & M64; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32)
    v2 = (v2 + v3) & M64; v3 = rotl(v3, 16); v3 ^= v2
    v0 = (v0 + v3) & M64; v3 = rotl(v3, 21); v3 ^= v0
    v2 = (v2 + v1) & M64; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32)
    return [v0, v1, v2, v3]


def siphash(c, d, k0, k1, m: bytes) -> int:
    v = [k0 ^ 0x736F6D6570736575, k1 ^ 0x646F72616E646F6D, k0 ^ 0x6C7967656E657261, k1 ^ 0x7465646279746573]
    whole = len(m) - len(m) % 8
    words = [int.from_bytes(m[i:i + 8], "little") for i in range(0, whole, 8)]
    words.append(int.from_bytes(m[whole:], "little") | ((len(m) & 0xFF) << 56))
    for w in words:
        v[3] ^= w
        for _ in range(c):
            v = sipround(v)
        v[0] ^= w
    v[2] ^= 0xFF
    for _ in range(d):
        v = sipround(v)
    return v[0] ^ v[1] ^ v[2] ^ v[3]


# ---- BLAKE3 through b3sum ----
def b3sum(data: bytes, key: bytes = None, context: str = None, length: int = 32) -> bytes:
    with tempfile.NamedTemporaryFile(delete=False) as f:
        f.write(data)
        path = f.name
    try:
        args = ["b3sum", "--no-names", "--length", str(length)]
        if key is not None:
            args.append("--keyed")
        if context is not None:
            args += ["--derive-key", context]
        out = subprocess.run(args + [path], input=key or b"", capture_output=True, check=True).stdout
        return bytes.fromhex(out.decode().strip())
    finally:
        os.unlink(path)


def seal(enc_key: bytes, mac_key: bytes, sequence: int, payload: bytes) -> bytes:
    seq = sequence.to_bytes(8, "little")
    stream = b3sum(STREAM_LABEL + seq, key=enc_key, length=len(payload))
    ciphertext = bytes(p ^ s for p, s in zip(payload, stream))
    tag = b3sum(MAC_LABEL + seq + len(ciphertext).to_bytes(4, "little") + ciphertext, key=mac_key)[:16]
    word = (0x80000000 | (len(payload) + 24)).to_bytes(4, "little")
    return word + seq + ciphertext + tag


def hexs(b: bytes) -> str:
    return b.hex()


def main():
    # Self-checks against the papers before anything is printed.
    alice = bytes.fromhex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a")
    bob = bytes.fromhex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb")
    base = bytes([9]) + bytes(31)
    alice_pub, bob_pub = x25519(alice, base), x25519(bob, base)
    assert alice_pub.hex() == "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a"
    assert bob_pub.hex() == "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f"
    shared = x25519(alice, bob_pub)
    assert shared == x25519(bob, alice_pub)
    assert shared.hex() == "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742"
    k0 = int.from_bytes(bytes(range(8)), "little")
    k1 = int.from_bytes(bytes(range(8, 16)), "little")
    assert siphash(2, 4, k0, k1, bytes(range(15))) == 0xA129CA6149BE45E5

    print("// SipHash-1-3, key bytes 00..0f, message bytes 00..n-1")
    for n in (0, 1, 7, 8, 9, 15, 16, 24):
        print(f"{{{n}, 0x{siphash(1, 3, k0, k1, bytes(range(n))):016x}ull}},")

    print("\n// Low-order u-coordinates (X25519 with Alice's scalar gives all zeros)")
    small = [0, 1, 325606250916557431795983626356110631294008115727848805560023387167927233504,
             39382357235489614581723060781553021112529911719440698176882885853963445705823, P - 1, P, P + 1]
    for u in small + [u + 2**255 for u in small]:
        ub = u.to_bytes(32, "little")
        assert x25519(alice, ub) == bytes(32)
        print(f'"{hexs(ub)}",')

    client_nonce = bytes(range(0x10, 0x20))
    server_nonce = bytes(range(0xA0, 0xB0))
    client_hello = HELLO_HEAD + client_nonce + alice_pub
    server_hello = HELLO_HEAD + server_nonce + bob_pub
    material = shared + HELLO_HEAD + client_nonce + server_nonce + alice_pub + bob_pub
    assert len(material) == 136
    master = b3sum(material, context=SCHEDULE_CONTEXT)
    print("\n// Session: client = RFC 7748 Alice, server = Bob")
    print(f'client hello "{hexs(client_hello)}"')
    print(f'server hello "{hexs(server_hello)}"')
    print(f'shared       "{hexs(shared)}"')
    print(f'master       "{hexs(master)}"')
    for label in DIRECTION_LABELS:
        print(f'{label.decode()}      "{hexs(b3sum(label, key=master))}"')

    enc = bytes(range(32))
    mac = bytes(range(0x80, 0xA0))
    print("\n// Frames under encryption key 00..1f and MAC key 80..9f")
    one = seal(enc, mac, 0, b"\x42")
    print(f'1-byte payload 42 at sequence 0: "{hexs(one)}"')
    big_payload = bytes((i * 7 + 3) & 0xFF for i in range(1100))
    big = seal(enc, mac, 1, big_payload)
    ciphertext = big[12:-16]
    print(f'1100-byte payload at sequence 1: head "{hexs(big[:12])}" tag "{hexs(big[-16:])}"')
    print(f'  ciphertext[1016..1032) "{hexs(ciphertext[1016:1032])}"')
    print(f'  blake3(ciphertext) "{hexs(b3sum(ciphertext))}"')
    high = seal(enc, mac, 2**32, b"hello")
    print(f'"hello" at sequence 2^32: "{hexs(high)}"')


if __name__ == "__main__":
    main()
