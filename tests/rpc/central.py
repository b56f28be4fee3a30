"""A HomeMatic central for the XML-RPC link's tests.

Serves the three interfaces on free ports of 127.0.0.1 and prints
"PORTS <p2000> <p2001> <p2002>" once they listen. Every call is printed as
one line "CALL <interface> <method> <json params>" (for setValue also the
XML-RPC type of the value). getValue answers from the "values" of the
configuration (a JSON text, first argument; unknown datapoints answer a
fault). After an "init" on interface 2001 the central calls the receiver's
URL back once with a system.multicall of the configured "events".
"""
import json
import os
import sys
import threading
import time
import xmlrpc.client
import xmlrpc.server

config = json.loads(sys.argv[1]) if len(sys.argv) > 1 else {}
lock = threading.Lock()


def report(*parts):
    with lock:
        sys.stdout.write(" ".join(str(p) for p in parts) + "\n")
        sys.stdout.flush()


def call_back(url):
    time.sleep(0.2)
    calls = [{"methodName": name, "params": params} for name, params in config.get("events", [])]
    try:
        xmlrpc.client.ServerProxy(url).system.multicall(calls)
        report("CALLBACK", "ok")
    except Exception as error:  # the test reads the outcome
        report("CALLBACK", "failed", type(error).__name__)


def interface(number):
    def init(url, interface_id):
        report("CALL", number, "init", json.dumps([url, interface_id]))
        if number == 2001 and config.get("events"):
            threading.Thread(target=call_back, args=(url,), daemon=True).start()
        return ""

    def getValue(address, datapoint):
        report("CALL", number, "getValue", json.dumps([address, datapoint]))
        key = address + "." + datapoint
        if key not in config.get("values", {}):
            raise xmlrpc.client.Fault(-5, "Unknown Parameter value for value key: " + datapoint)
        return config["values"][key]

    def setValue(address, datapoint, value):
        report("CALL", number, "setValue", json.dumps([address, datapoint, value]), type(value).__name__)
        return ""

    server = xmlrpc.server.SimpleXMLRPCServer(("127.0.0.1", 0), logRequests=False, allow_none=True)
    server.register_function(init, "init")
    server.register_function(getValue, "getValue")
    server.register_function(setValue, "setValue")
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


ports = [interface(n) for n in (2000, 2001, 2002)]
report("PORTS", *ports)
# The test kills the central when done; should it not, it ends by itself.
time.sleep(120)
os._exit(0)
