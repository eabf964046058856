/* This program uses a structure to store various data for a single variable. */

#include<iostream.h>

// A structure that holds three phone numbers
struct phonebook
{
	int home;
	int work;
	int mobile;
};

phonebook user1;	// one variable holds all three numbers

void main()
{
	// read the home phone number
	cout << "Enter home phone number ";
	cin >> user1.home;
	// read the work phone number
	cout << "Enter work phone number ";
	cin >> user1.work;
	// read the mobile phone number
	cout << "Enter mobile phone number ";
	cin >> user1.mobile;

	// show the three numbers, one per line
	cout << endl << user1.home << endl << user1.work << endl << user1.mobile << endl;
}
