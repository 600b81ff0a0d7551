#!/usr/bin/env python3
"""The emulator checks' own tools: the test image's layout, the decoder of
what the stand-in DOS sends through port E9, and the dump comparison that
allows only named emulator differences, and the picture comparison of the
modes' steps with its named differences."""
import os
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import dump_quirks  # noqa: E402

DUMP_BYTES = 8 + 14 * 768 + 4 * 65536 + 61


def run(script, *args, env=None):
    return subprocess.run([sys.executable, os.path.join(HERE, *script), *args], capture_output=True, text=True,
                          env=env)


class Folder(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, name, data):
        path = os.path.join(self.dir, name)
        open(path, "wb").write(data)
        return path


class ImageTest(Folder):
    def test_pack_follows_the_dos_at_64_kib_and_the_boot_sector_counts_its_sectors(self):
        boot = self.write("boot.bin", b"\0" * 510 + b"\x55\xaa")
        dos = self.write("dos.bin", b"D" * 1000)
        prog = self.write("prog.com", b"\xc3" * 17)
        data = self.write("data.bin", b"xy")
        image = os.path.join(self.dir, "boot.img")
        self.assertEqual(run(("boot", "make_image.py"), boot, dos, image, prog, data).returncode, 0)
        img = open(image, "rb").read()
        self.assertEqual(len(img), 1474560)
        body = 512
        pack = body + 0x10000
        self.assertEqual(img[body:body + 1000], b"D" * 1000)
        self.assertEqual(img[pack:pack + 16], b"PROG.COM\0\0\0\0" + struct.pack("<I", 17))
        self.assertEqual(img[pack + 16:pack + 33], b"\xc3" * 17)
        second = pack + 16 + 32  # 17 bytes rounded up to a paragraph
        self.assertEqual(img[second:second + 18], b"DATA.BIN\0\0\0\0" + struct.pack("<I", 2) + b"xy")
        self.assertEqual(img[second + 32:second + 48], b"\0" * 16)  # the end of the pack
        sectors = struct.unpack_from("<H", img, 0x1FC)[0]
        self.assertEqual(sectors, (0x10000 + 48 + 32 + 16 + 511) // 512)  # the DOS, two files, the end

    def test_a_free_memory_asked_for_is_the_pack_s_last_entry(self):
        boot = self.write("boot.bin", b"\0" * 510 + b"\x55\xaa")
        dos = self.write("dos.bin", b"D")
        prog = self.write("prog.com", b"\xc3")
        image = os.path.join(self.dir, "boot.img")
        env = dict(os.environ, BUM_BOOT_FREE_KIB="300")
        self.assertEqual(run(("boot", "make_image.py"), boot, dos, image, prog, env=env).returncode, 0)
        pack = 512 + 0x10000
        img = open(image, "rb").read()
        self.assertEqual(img[pack + 32:pack + 50], b"@FREEKIB\0\0\0\0" + struct.pack("<IH", 2, 300))
        self.assertEqual(img[pack + 64:pack + 80], b"\0" * 16)
        env.pop("BUM_BOOT_FREE_KIB")
        self.assertEqual(run(("boot", "make_image.py"), boot, dos, image, prog, env=env).returncode, 0)
        self.assertEqual(open(image, "rb").read()[pack + 32:pack + 48], b"\0" * 16)

    def test_a_name_beyond_8_3_is_refused(self):
        boot = self.write("boot.bin", b"\0" * 510 + b"\x55\xaa")
        dos = self.write("dos.bin", b"D")
        long_name = self.write("toolongname.bin", b"")
        self.assertNotEqual(run(("boot", "make_image.py"), boot, dos, os.path.join(self.dir, "i"), long_name).returncode, 0)


class DecodeTest(Folder):
    def decode(self, stream):
        out = os.path.join(self.dir, "out")
        result = run(("boot", "decode_e9.py"), self.write("e9.out", stream), out)
        return result, out

    def test_files_text_limits_and_status_come_out_among_other_output(self):
        payload = bytes(range(256)) + b"@@X 9\n"  # a file's bytes are not read as records
        stream = (b"Next at t=0\n@@T 6869\n@@T 0D0A\n@@F A.DMP " + str(len(payload)).encode() + b"\n" + payload
                  + b"\n@@E\n@@S 01B88F 00B88F\n<bochs:1> @@L 00\n@@X 3\n")
        result, out = self.decode(stream)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertEqual(open(os.path.join(out, "A.DMP"), "rb").read(), payload)
        self.assertEqual(open(os.path.join(out, "console.txt"), "rb").read(), b"hi\n")
        self.assertEqual(open(os.path.join(out, "state")).read(), "01B88F 00B88F\n")
        self.assertEqual(open(os.path.join(out, "limits")).read(), "00\n")
        self.assertEqual(open(os.path.join(out, "status")).read(), "3\n")

    def test_a_run_that_did_not_end_or_was_cut_short_or_made_an_unserved_call_fails(self):
        cases = {
            "no end": b"@@T 41\n",
            "file cut short": b"@@F A.DMP 10\nabc",
            "unserved call": b"@@U int 21h ax 9900\n@@X 0\n",
        }
        for what, stream in cases.items():
            with self.subTest(what):
                self.assertNotEqual(self.decode(stream)[0].returncode, 0)


class QuirksTest(Folder):
    def dumps(self):
        ref = bytearray(b"BUMCONF1" + b"\0" * (DUMP_BYTES - 8))
        ref[dump_quirks.DAC_MASK] = 0xFF
        ref[dump_quirks.ATTR_10] = 0x41
        return ref, bytearray(ref)

    def compare(self, ref, got, *quirks):
        return run(("dump_quirks.py",), self.write("ref.dmp", ref), self.write("got.dmp", got), *quirks).returncode

    def test_a_named_quirk_covers_its_own_bytes_with_its_own_value(self):
        ref, got = self.dumps()
        got[dump_quirks.DAC_MASK] = 0x00
        got[dump_quirks.PALETTES + 3 * 65536 + 0xFA00] = 0xFF
        self.assertNotEqual(self.compare(ref, got), 0)
        self.assertNotEqual(self.compare(ref, got, "qemu-std-dac-mask"), 0)
        self.assertEqual(self.compare(ref, got, "qemu-std-dac-mask", "bochs-cirrus-plane-tail"), 0)

    def test_a_quirk_allows_no_other_value_or_place(self):
        cases = {
            "another value": (dump_quirks.DAC_MASK, 0x01, "qemu-std-dac-mask"),
            "below the plane tail": (dump_quirks.PALETTES + 0xF9FF, 0xFF, "bochs-cirrus-plane-tail"),
            "another register": (dump_quirks.ATTR_10 + 1, 0x49, "dosboxx-attr-10"),
        }
        for what, (at, value, quirk) in cases.items():
            with self.subTest(what):
                ref, got = self.dumps()
                got[at] = value
                self.assertNotEqual(self.compare(ref, got, quirk), 0)


def ppm(w, h, pixel):
    """A P6 picture whose pixel (x, y) is pixel(x, y), an (r, g, b) tuple."""
    body = bytes(c for y in range(h) for x in range(w) for c in pixel(x, y))
    return b"P6 %d %d 255\n" % (w, h) + body


class ModeCompareTest(Folder):
    STEP = "8x2-x1-r0-s1"  # pan 1, split at row 1

    def setUp(self):
        super().setUp()
        os.makedirs(os.path.join(self.dir, "standin"))
        os.makedirs(os.path.join(self.dir, "emu"))
        self.colour = lambda x, y: (4 * (x + 8 * y), 252 - 4 * x, 8 * y)
        self.write("ref.ppm", ppm(8, 2, self.colour))
        subprocess.run(["convert", os.path.join(self.dir, "ref.ppm"),
                        os.path.join(self.dir, "standin", self.STEP + ".png")], check=True)

    def compare(self, emulator_picture, *quirks):
        self.write(os.path.join("emu", self.STEP + ".ppm"), emulator_picture)
        return run(("mode_compare.py",), os.path.join(self.dir, "standin"), os.path.join(self.dir, "emu"), "emu",
                   *quirks)

    def test_a_picture_in_dots_and_lines_with_other_low_bits_is_the_same(self):
        r = self.compare(ppm(16, 4, lambda x, y: tuple(c | 3 for c in self.colour(x // 2, y // 2))))
        self.assertEqual(r.returncode, 0, r.stdout)

    def test_one_pixel_off_or_a_block_of_two_colours_fails(self):
        self.assertEqual(self.compare(ppm(8, 2, lambda x, y: (0, 0, 0) if (x, y) == (5, 1) else self.colour(x, y)))
                         .returncode, 1)
        r = self.compare(ppm(16, 2, lambda x, y: (0, 0, 0) if (x, y) == (3, 0) else self.colour(x // 2, y)))
        self.assertEqual(r.returncode, 1)
        self.assertIn("1 blocks not of one colour", r.stdout)

    def test_the_unpanned_quirk_shifts_only_the_rows_above_the_split(self):
        unpanned = ppm(8, 2, lambda x, y: self.colour(x - 1, y) if y == 0 and x > 0 else
                       ((9, 9, 9) if y == 0 else self.colour(x, y)))
        self.assertEqual(self.compare(unpanned).returncode, 1)
        self.assertEqual(self.compare(unpanned, "qemu-no-pel-panning").returncode, 0)
        both_rows = ppm(8, 2, lambda x, y: self.colour(x - 1, y) if x > 0 else (9, 9, 9))
        self.assertEqual(self.compare(both_rows, "qemu-no-pel-panning").returncode, 1)

    def test_the_unsplit_quirk_takes_the_rows_from_the_split_down_from_the_unsplit_picture(self):
        unsplit = lambda x, y: self.colour(x, y) if y < 1 else (200, 4 * x, 100)
        self.write("unsplit.ppm", ppm(8, 2, unsplit))
        os.makedirs(os.path.join(self.dir, "standin", "unsplit"))
        subprocess.run(["convert", os.path.join(self.dir, "unsplit.ppm"),
                        os.path.join(self.dir, "standin", "unsplit", self.STEP + ".png")], check=True)
        self.assertEqual(self.compare(ppm(8, 2, unsplit)).returncode, 1)
        self.assertEqual(self.compare(ppm(8, 2, unsplit), "bochs-no-line-compare").returncode, 0)
        self.assertEqual(self.compare(ppm(8, 2, self.colour), "bochs-no-line-compare").returncode, 1)
        above_wrong = ppm(8, 2, lambda x, y: (0, 0, 0) if (x, y) == (2, 0) else unsplit(x, y))
        self.assertEqual(self.compare(above_wrong, "bochs-no-line-compare").returncode, 1)
        # Unpanned and unsplit: every row shifted, the rows below from the unsplit picture.
        neither = ppm(8, 2, lambda x, y: unsplit(x - 1, y) if x > 0 else (9, 9, 9))
        self.assertEqual(self.compare(neither, "bochs-no-line-compare", "bochs-no-pel-panning").returncode, 0)
        self.assertEqual(self.compare(neither, "bochs-no-pel-panning").returncode, 1)
        self.assertEqual(self.compare(neither, "bochs-no-line-compare").returncode, 1)

    def test_the_16_bit_quirk_forgives_the_low_bit_of_red_and_blue_only(self):
        blurred = ppm(8, 2, lambda x, y: tuple(c ^ (4 if i != 1 else 0) for i, c in enumerate(self.colour(x, y))))
        self.assertEqual(self.compare(blurred).returncode, 1)
        self.assertEqual(self.compare(blurred, "dosbox-16-bit-capture").returncode, 0)
        greener = ppm(8, 2, lambda x, y: tuple(c ^ (4 if i == 1 else 0) for i, c in enumerate(self.colour(x, y))))
        self.assertEqual(self.compare(greener, "dosbox-16-bit-capture").returncode, 1)


if __name__ == "__main__":
    unittest.main()
