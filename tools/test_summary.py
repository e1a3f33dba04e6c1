"""Prints one summary of several CTest runs from their JUnit files: passed,
failed and skipped per run, each failure's name, and each skip's reason (the
test's own last line that says why)."""
import sys
import xml.etree.ElementTree as ElementTree


def reason(case):
    text = (case.findtext("system-out") or "").strip().splitlines()
    said = [line for line in text if "skip" in line.lower()]
    return (said or text or ["no reason given"])[-1].strip()


def main(arguments):
    failed_anywhere = False
    print("\n==== Summary ====")
    for title, path in zip(arguments[0::2], arguments[1::2]):
        try:
            cases = ElementTree.parse(path).getroot().iter("testcase")
        except (OSError, ElementTree.ParseError):
            print(f"{title}: no results ({path} missing)")
            failed_anywhere = True
            continue
        passed, failed, skipped = [], [], []
        for case in cases:
            status = case.get("status", "")
            if status == "fail" or case.find("failure") is not None:
                failed.append(case.get("name"))
            elif status in ("disabled", "notrun") or case.find("skipped") is not None:
                skipped.append((case.get("name"), reason(case)))
            else:
                passed.append(case.get("name"))
        print(f"{title}: {len(passed)} passed, {len(failed)} failed, {len(skipped)} skipped")
        for name in failed:
            print(f"  FAILED  {name}")
        for name, why in skipped:
            print(f"  skipped {name}: {why}")
        failed_anywhere |= bool(failed)
    return 1 if failed_anywhere else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
