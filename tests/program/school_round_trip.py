#!/usr/bin/env python3
"""The whole round trip between the game and the stand-in school server, both run as programs.

The real `school-server` on loopback (a free port, a database in the case's folder, one pupil), the
real `pennyroad` playing stage 1 headless with the launch link of that pupil, then the server's
`records` of the pupil. Cases:

  member       the pupil logs in by the link: time logs, one stage clear of stage 1, 3 stars for it
  member-https the same over HTTPS, the server's certificate from a CA made for the test and trusted
               by the game through its CA file setting
  guest        the guest account: time logs, but neither a stage clear nor stars
  lost-answer  the server stores the stage clear but drops its answer; the game keeps the record
               in its outbox, and its next start (the server answering again) sends it once more:
               still one stage clear, and the stars follow it
  lobby        the pupil of the link goes the whole way through the lobby's buttons (no --stage):
               play, stage selection, stage 1, the match, the result's close, back in the lobby,
               out by its exit button; the same records as "member"

The game's data folder (its outbox) is the case's own, inside the build.
"""

import argparse
import json
import os
import queue
import re
import secrets
import shutil
import signal
import subprocess
import sys
import threading
import urllib.parse
import urllib.request

PUPIL_UUID = "round-trip-pupil-0001"
# A seed in which the built-in pupil wins stage 1 (first of four): a stage clear and 3 stars.
WINNING_SEED = "1"
SERVER_START_SECONDS = 10
GAME_SECONDS = 60


class Failure(Exception):
    pass


def check(condition, message, *details):
    if not condition:
        raise Failure("\n".join([message, *[str(d) for d in details]]))


class Server:
    """`school-server serve` on a free loopback port, its output read as it comes."""

    def __init__(self, program, db, fault, tls=None):
        command = [program, "serve", "--db", db, "--port", "0"]
        if fault:
            command += ["--fault", fault]
        if tls:
            command += ["--https", "--cert", tls["cert"], "--key", tls["key"]]
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.lines = []
        self._queue = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.url = None
        self.token = None
        while self.url is None:
            try:
                line = self._queue.get(timeout=SERVER_START_SECONDS)
            except queue.Empty:
                self.process.kill()
                raise Failure("school-server did not say where it listens", *self.lines)
            if line is None:
                raise Failure("school-server ended before it listened", *self.lines)
            if line.startswith("control token: "):
                self.token = line[len("control token: "):]
            match = re.match(r"listening on (https?://127\.0\.0\.1:\d+)$", line)
            if match:
                self.url = match.group(1)

    def _read(self):
        for line in self.process.stdout:
            line = line.rstrip("\n")
            self.lines.append(line)
            self._queue.put(line)
        self._queue.put(None)

    def set_fault(self, mode):
        body = urllib.parse.urlencode({"mode": mode, "token": self.token}).encode()
        with urllib.request.urlopen(self.url + "/control/faults", data=body, timeout=10) as answer:
            check(json.load(answer).get("mode") == mode, "the control endpoint did not switch to " + mode)

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        code = self.process.wait(timeout=10)
        check(code == 0, "school-server stopped with %d" % code, *self.lines[-5:])

    def requests(self, path):
        """The request log's lines for `path`."""
        return [line for line in self.lines if " POST " + path + " " in line]


def run(command, env, what):
    try:
        done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              timeout=GAME_SECONDS)
    except subprocess.TimeoutExpired as expired:
        raise Failure(what + " did not end in %d s" % GAME_SECONDS, expired.stdout or "")
    check(done.returncode == 0, "%s ended with %d" % (what, done.returncode), done.stdout[-3000:])
    errors = [line for line in done.stdout.splitlines() if line.startswith("[error]")]
    check(not errors, what + " logged errors", *errors)
    return done.stdout


def records(program, db):
    """The `records` command's report, read back into counts and the star document."""
    text = subprocess.run([program, "records", "--db", db, "--uuid", PUPIL_UUID], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, check=True, timeout=10).stdout
    report = {"text": text}
    for key in ("time logs", "stage clears", "star uploads"):
        match = re.search(r"^%s: (\d+)$" % key, text, re.MULTILINE)
        check(match, "the records have no '%s' line" % key, text)
        report[key] = int(match.group(1))
    report["clears"] = re.findall(r"^  \S+  (grade \d+, stage \d+, level \d+)  \(record [0-9a-f]{32}\)$", text,
                                  re.MULTILINE)
    stars = re.search(r"^stars: (.*)$", text, re.MULTILINE)
    check(stars, "the records have no 'stars' line", text)
    report["stars"] = None if stars.group(1) == "none" else json.loads(stars.group(1))
    return report


def outbox_paths(data_home):
    file = os.path.join(data_home, "pennyroad", "school-outbox.json")
    if not os.path.exists(file):
        return []
    with open(file, encoding="utf-8") as handle:
        document = json.load(handle)
    return sorted(record.get("path", "") for record in document.get("records", []))


def make_tls(folder):
    """A CA made for this run and a certificate it signs for 127.0.0.1, with openssl."""
    def openssl(*arguments):
        subprocess.run(["openssl", *arguments], check=True, cwd=folder, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60)
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
            "-subj", "/CN=Pennyroad round-trip CA", "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
            "/CN=127.0.0.1")
    with open(os.path.join(folder, "server.ext"), "w", encoding="ascii") as ext:
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                  "extendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
            "server.pem", "-days", "2", "-extfile", "server.ext")
    return {"ca": os.path.join(folder, "ca.pem"), "cert": os.path.join(folder, "server.pem"),
            "key": os.path.join(folder, "server.key")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--game", required=True)
    parser.add_argument("--resources", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--case", required=True, choices=["member", "member-https", "guest", "lost-answer", "lobby"])
    args = parser.parse_args()

    # Relative XDG folders do not count (the game would fall back to the home folder).
    args.work = os.path.abspath(args.work)
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    db = os.path.join(args.work, "school.db")
    data_home = os.path.join(args.work, "data")
    env = dict(os.environ, XDG_DATA_HOME=data_home, XDG_CONFIG_HOME=os.path.join(args.work, "config"),
               PENNYROAD_AUDIO="null")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)

    add = [args.server, "add-pupil", "--db", db, "--login", "pupil-" + args.case, "--password",
           secrets.token_hex(8), "--uuid", PUPIL_UUID]
    if args.case == "guest":
        add.append("--guest")
    subprocess.run(add, check=True, stdout=subprocess.DEVNULL, timeout=10)

    tls = make_tls(args.work) if args.case == "member-https" else None
    server = Server(args.server, db, "drop@game/prog/save" if args.case == "lost-answer" else None, tls)
    try:
        check(server.url.startswith("https://" if tls else "http://"), "the server listens on " + server.url)
        link = ["--school-server-url", server.url, "--link", "pennyroad://open?uuid=" + PUPIL_UUID,
                "--resources", args.resources]
        if tls:
            link += ["--ca-file", tls["ca"]]
        stage = [] if args.case == "lobby" else ["--stage", "1"]
        output = run([args.game, "--headless", "--autoplay"] + stage + ["--seed", WINNING_SEED, "--fast"] + link,
                     env, "the match")
        if args.case == "lobby":
            # The lobby's own log lines, in the order of the path.
            at = 0
            for line in ("[Button]StageSelect:1", "autoplay result:", "[AutoPlay] back in the lobby",
                         "<color=clear>버튼 - 게임종료</color>", "Pennyroad stopped after"):
                found = output.find(line, at)
                check(found >= 0, "the lobby's path did not log, or not in its order: " + line, output[-3000:])
                at = found
        check("pupil won, place 1/4" in output, "the built-in pupil did not win the match",
              *[line for line in output.splitlines() if line.startswith("autoplay result")])
        if args.case == "lost-answer":
            check(len(server.requests("/api/game/prog/save")) >= 1 and
                  all("stored, dropped" in line for line in server.requests("/api/game/prog/save")),
                  "the stage clear's answer was not dropped", *server.requests("/api/game/prog/save"))
            check("game/prog/save" in outbox_paths(data_home),
                  "the unconfirmed stage clear is not kept in the outbox", outbox_paths(data_home))
            # The stars wait behind the stage clear, so the next start sends them, and only after its
            # own login: in the lobby, by the link, with no stage to play.
            check(server.requests("/api/game/prog/detail/save") == [], "the stars went ahead of the stage clear",
                  *server.requests("/api/game/prog/detail/save"))
            server.set_fault("none")
            run([args.game, "--headless", "--frames", "5"] + link, env, "the next start")
            check(outbox_paths(data_home) == [], "the outbox still holds records", outbox_paths(data_home))
            resent = server.requests("/api/game/prog/save")[-1]
            check(" 200 " in resent and "dropped" not in resent, "the stage clear was not sent again", resent)
    finally:
        server.stop()

    report = records(args.server, db)
    check(report["time logs"] >= 1, "no time log reached the server", report["text"])
    if args.case == "guest":
        check(report["stage clears"] == 0, "a guest's stage clear was stored", report["text"])
        check(report["stars"] is None and report["star uploads"] == 0, "a guest's stars were stored",
              report["text"])
    else:
        check(report["clears"] == ["grade 0, stage 1, level 0"], "not exactly one stage clear of stage 1",
              report["text"])
        stage = (report["stars"] or {}).get("grade1", {}).get("stage1", [])
        check(stage[:1] == [3], "stage 1 (level 0) has not 3 stars", report["text"])
    print(report["text"], end="")
    print("round trip (%s): passed" % args.case)


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print("round trip: FAILED: %s" % failure, file=sys.stderr)
        sys.exit(1)
