"""The engine script's strict JSON parsing and canonical form against generated input: a seeded
random generator of JSON values, of texts that write them in other ways, and of byte strings
(mutated texts and plain noise). The standard library has no fuzzer; a fixed seed keeps every run
the same, and the counts keep it to a few seconds.

Properties:
- a value with a canonical form comes back from its canonical text identical (bool stays bool,
  int stays int), and any other JSON writing of it parses to the same canonical text;
- any received bytes either are refused (ValueError: not UTF-8, not JSON, or NotCanonical) or
  parse to a value whose canonical form, when it has one, parses back to that same value;
- a job built from generated members is either accepted or rejected as malformed, never left to
  fail some other way.
"""

import json
import random
import string
import unittest

from engine_fixtures import KEY, NONCE, NOW, REGION, DEVICE, SECRET, signed_job
from engine_fixtures import tarvik_engine

NotCanonical = tarvik_engine.NotCanonical
LARGEST = tarvik_engine.LARGEST_CANONICAL_INTEGER
SEED = 20261215


def same(a, b):
    """Equality that also tells True from 1 and 1 from 1.0, at every depth."""
    if type(a) is not type(b):
        return False
    if isinstance(a, list):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    if isinstance(a, dict):
        return a.keys() == b.keys() and all(same(a[k], b[k]) for k in a)
    return a == b


class Generator:
    """JSON values with a canonical form, and their texts written other ways."""

    def __init__(self, seed):
        self.random = random.Random(seed)

    def code_point(self):
        pick = self.random.random()
        if pick < 0.4:
            return self.random.choice(string.ascii_letters + string.digits + ' "\\/')
        if pick < 0.55:
            return chr(self.random.randrange(0, 0x20))  # controls, escaped in the canonical form
        if pick < 0.7:
            return self.random.choice("\x7f\u00e9\u2019\u2026\u2028\u2029\ufeff\ufffd\u0301")
        if pick < 0.85:
            return chr(self.random.randrange(0x80, 0xD800))
        return chr(self.random.randrange(0x10000, 0x110000))

    def text(self):
        return "".join(self.code_point() for _ in range(self.random.randrange(0, 12)))

    def integer(self):
        return self.random.choice(
            [0, 1, -1, LARGEST, -LARGEST, LARGEST - 1, self.random.randrange(-LARGEST, LARGEST + 1)]
        )

    def value(self, depth=0):
        kinds = ["null", "bool", "int", "str"] + (["list", "object"] * 2 if depth < 5 else [])
        kind = self.random.choice(kinds)
        if kind == "null":
            return None
        if kind == "bool":
            return self.random.random() < 0.5
        if kind == "int":
            return self.integer()
        if kind == "str":
            return self.text()
        if kind == "list":
            return [self.value(depth + 1) for _ in range(self.random.randrange(0, 5))]
        return {self.text(): self.value(depth + 1) for _ in range(self.random.randrange(0, 5))}

    def other_writing(self, value):
        """The same value as another program may write it: any key order, spacing, escapes."""
        options = {
            "ensure_ascii": self.random.random() < 0.5,
            "indent": self.random.choice([None, 0, 2, "\t"]),
            "separators": self.random.choice([None, (",", ":"), (" , ", " : ")]),
        }

        def shuffled(v):
            if isinstance(v, list):
                return [shuffled(x) for x in v]
            if isinstance(v, dict):
                items = list(v.items())
                self.random.shuffle(items)
                return {k: shuffled(x) for k, x in items}
            return v

        return json.dumps(shuffled(value), **options)

    def mutated(self, data):
        """A received answer gone wrong: bytes flipped, cut, repeated or inserted."""
        data = bytearray(data)
        for _ in range(self.random.randrange(1, 4)):
            if not data:
                data += bytes([self.random.randrange(256)])
                continue
            at = self.random.randrange(len(data))
            pick = self.random.random()
            if pick < 0.3:
                data[at] = self.random.randrange(256)
            elif pick < 0.5:
                del data[at:]
            elif pick < 0.7:
                data[at:at] = self.random.choice([b'"', b"\\", b"{", b"[", b"]", b"}", b",", b":", b"1e9", b"\xed\xa0\x80",
                                                  b"\\ud800", b"-0", b"NaN", b'"a":1,"a":2', b"\xc3"])
            else:
                piece = data[at : at + self.random.randrange(1, 8)]
                data[at:at] = piece
        return bytes(data)


def parse_received(data):
    """What the script makes of an answer's bytes: a value, or None when it refuses them."""
    try:
        return (tarvik_engine.parse_strict_json(data.decode("utf-8")),)
    except ValueError:  # not UTF-8, not JSON, or NotCanonical
        return None


class CanonicalRoundTrip(unittest.TestCase):
    def test_a_canonical_value_comes_back_from_its_text_exactly(self):
        generate = Generator(SEED)
        for _ in range(1500):
            value = generate.value()
            text = tarvik_engine.canonical_json(value)
            parsed = tarvik_engine.parse_strict_json(text)
            self.assertTrue(same(parsed, value), text)
            self.assertEqual(tarvik_engine.canonical_json(parsed), text)
            # Nothing but the members' own text may hold white space or escapes for non-ASCII.
            self.assertEqual(text, json.dumps(value, ensure_ascii=False, sort_keys=True, separators=(",", ":")))

    def test_any_other_writing_parses_to_the_same_canonical_text(self):
        generate = Generator(SEED + 1)
        for _ in range(1500):
            value = generate.value()
            other = generate.other_writing(value)
            with self.subTest(other=other[:200]):
                self.assertEqual(
                    tarvik_engine.canonical_json(tarvik_engine.parse_strict_json(other)),
                    tarvik_engine.canonical_json(value),
                )


class ReceivedBytes(unittest.TestCase):
    def check_refused_or_round_trips(self, data):
        result = parse_received(data)
        if result is None:
            return
        (value,) = result
        try:
            text = tarvik_engine.canonical_json(value)
        except NotCanonical:
            return  # an unpaired surrogate written as an escape, an integer out of range
        self.assertTrue(same(tarvik_engine.parse_strict_json(text), value), data[:200])

    def test_mutated_answers_are_refused_or_round_trip(self):
        generate = Generator(SEED + 2)
        for _ in range(3000):
            writing = generate.other_writing(generate.value()).encode("utf-8")
            data = generate.mutated(writing)
            with self.subTest(data=data[:200]):
                self.check_refused_or_round_trips(data)

    def test_noise_is_refused_or_round_trips(self):
        generate = Generator(SEED + 3)
        alphabet = b'{}[]",:0123456789-+.eEtrufalsn \\u\t\n\xc3\xa9\xff'
        for _ in range(3000):
            length = generate.random.randrange(0, 40)
            data = bytes(generate.random.choice(alphabet) for _ in range(length))
            with self.subTest(data=data):
                self.check_refused_or_round_trips(data)

    def test_nesting_deeper_than_the_interpreter_follows_is_refused(self):
        for depth in (400, 1000, 100_000):
            for opening, closing in (("[", "]"), ('{"a":', "}")):
                data = (opening * depth + "0" + closing * depth).encode()
                with self.subTest(depth=depth, opening=opening):
                    self.check_refused_or_round_trips(data)


class GeneratedJobs(unittest.TestCase):
    def test_a_job_with_generated_members_is_accepted_or_rejected_as_malformed(self):
        generate = Generator(SEED + 4)
        names = ["id", "kind", "region", "deviceId", "issuedAt", "expiresAt", "keyId", "params", "signature"]
        for _ in range(800):
            job = signed_job()
            for name in generate.random.sample(names, generate.random.randrange(1, 4)):
                job[name] = generate.value(depth=generate.random.choice([0, 4]))
            if generate.random.random() < 0.3:
                job["params"] = {"x": [[[[[[[0]]]]]]] * 2}
            if generate.random.random() < 0.3:
                job["signature"] = tarvik_engine.job_signature(SECRET, job)
            with self.subTest(job=repr(job)[:200]):
                try:
                    tarvik_engine.verify_job(job, KEY, REGION, DEVICE, NOW, NONCE)
                except tarvik_engine.JobRejected as rejection:
                    self.assertIn(rejection.reason, {"malformed", "key", "signature", "expired", "region", "device",
                                                     "kind", "params", "future", "lifetime", "nonce",
                                                     "replayed"})

    def test_a_job_nested_deeper_than_the_interpreter_follows_is_malformed(self):
        deep = 0
        for _ in range(5000):
            deep = [deep]
        job = signed_job()
        job["params"] = {"x": deep}
        with self.assertRaises(tarvik_engine.JobRejected) as raised:
            tarvik_engine.verify_job(job, KEY, REGION, DEVICE, NOW, NONCE)
        self.assertEqual(raised.exception.reason, "malformed")


if __name__ == "__main__":
    unittest.main()
