# The player's warm yt-dlp: loads yt-dlp's module once and then answers one
# request a line at a time, as the command line would.
#
# Started as: python3 -c <this> [module path]
# A request is one JSON line: {"id": n, "args": [...]} (the command line's
# arguments, --no-config among them). The answer is one JSON line:
# {"id": n, "status": exit status, "out": standard output, "err": standard error}.
# The first line written, before any request, is {"ready": version}.
import io
import json
import sys

if len(sys.argv) > 1 and sys.argv[1]:
    # A zipapp: its module is inside the file itself.
    sys.path.insert(0, sys.argv[1])

answers = sys.stdout
requests = sys.stdin

import yt_dlp  # noqa: E402
from yt_dlp.version import __version__  # noqa: E402


def Captured():
    return io.TextIOWrapper(io.BytesIO(), encoding="utf-8", errors="replace", write_through=True)


def Text(stream):
    stream.flush()
    return stream.buffer.getvalue().decode("utf-8", "replace")


def Run(arguments):
    out, err = Captured(), Captured()
    sys.stdout, sys.stderr = out, err
    try:
        yt_dlp.main(arguments)
        status = 0
    except SystemExit as end:
        if end.code is None:
            status = 0
        elif isinstance(end.code, int):
            status = end.code
        else:
            err.write(str(end.code) + "\n")
            status = 1
    except BaseException as failure:  # noqa: B036 - whatever breaks, the helper answers
        err.write("ERROR: %s\n" % failure)
        status = 1
    finally:
        sys.stdout, sys.stderr = answers, sys.__stderr__
    return status, Text(out), Text(err)


def Answer(document):
    answers.write(json.dumps(document) + "\n")
    answers.flush()


Answer({"ready": __version__})
for line in requests:
    try:
        request = json.loads(line)
        identity = request["id"]
        arguments = [str(a) for a in request["args"]]
    except (ValueError, KeyError, TypeError):
        continue
    status, out, err = Run(arguments)
    Answer({"id": identity, "status": status, "out": out, "err": err})
