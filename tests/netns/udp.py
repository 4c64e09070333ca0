"""UDP probes for the namespace tests; every wait is bounded.

  udp.py echo PORT SECONDS          answers each datagram with the sender's address, for SECONDS
  udp.py probe HOST PORT [TRIES]    prints the address the echo saw, and the round trip in ms;
                                    status 1 when no answer came within 2 s a try
  udp.py burst HOST PORT COUNT      sends COUNT probes at once; prints how many were answered
                                    within 2 s
"""
import socket
import sys
import time


def echo(port, seconds):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("0.0.0.0", port))
    deadline = time.monotonic() + seconds
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            return 0
        s.settimeout(left)
        try:
            _, peer = s.recvfrom(2048)
        except socket.timeout:
            return 0
        s.sendto(("%s:%d" % peer).encode(), peer)


def probe(host, port, tries):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.settimeout(2)
    for _ in range(tries):
        start = time.monotonic()
        s.sendto(b"probe", (host, port))
        try:
            seen, _ = s.recvfrom(2048)
        except socket.timeout:
            continue
        except OSError:  # an unreachable network answers at once; try again after a while
            time.sleep(0.5)
            continue
        print(seen.decode(), int((time.monotonic() - start) * 1000))
        return 0
    return 1


def burst(host, port, count):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    for _ in range(count):
        s.sendto(b"probe", (host, port))
    answered = 0
    deadline = time.monotonic() + 2
    while answered < count and time.monotonic() < deadline:
        s.settimeout(max(deadline - time.monotonic(), 0.01))
        try:
            s.recvfrom(2048)
        except socket.timeout:
            break
        answered += 1
    print(answered)
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "echo":
        sys.exit(echo(int(sys.argv[2]), float(sys.argv[3])))
    if sys.argv[1] == "burst":
        sys.exit(burst(sys.argv[2], int(sys.argv[3]), int(sys.argv[4])))
    sys.exit(probe(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]) if len(sys.argv) > 4 else 1))
